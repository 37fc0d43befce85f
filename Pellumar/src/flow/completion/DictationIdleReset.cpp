#include "flow/completion/DictationIdleReset.h"

namespace pellumar::app {

DictationIdleReset::DictationIdleReset(AppState& state, DictationClock& clock, std::function<void()> armModelIdleUnload)
    : state_(state), clock_(clock) {
  armModelIdleUnload_ = std::move(armModelIdleUnload);
}

void DictationIdleReset::schedule(double seconds) {
  armModelIdleUnload_();
  pending_.reset();
  const AppState::Phase endedPhase = state_.phase();
  std::weak_ptr<bool> alive = alive_;
  pending_ = clock_.schedule(seconds, [this, alive, endedPhase] {
    if (alive.expired()) return;
    if (!(state_.phase() == endedPhase)) return;
    if (endedPhase.kind == AppState::Phase::Kind::error) state_.setErrorIsNoSpeech(false);
    state_.setPhase(AppState::Phase::idle());
  });
}

}  // namespace pellumar::app
