#pragma once

#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"

namespace pellumar::app {

// The one pending return to idle after a dictation ended in success or in an error. A new
// schedule replaces the pending one; starting, cancelling or retrying a dictation cancels it.
// The reset only ends the phase it was scheduled for: when something else has taken over the
// phase meanwhile (a new recording, a review, an insertion), it leaves that phase alone.
class DictationIdleReset {
 public:
  // `armModelIdleUnload` re-arms the release of idle models; it runs on every schedule.
  DictationIdleReset(AppState& state, DictationClock& clock, std::function<void()> armModelIdleUnload);

  // Returns the phase held now to idle after `seconds`.
  void schedule(double seconds);
  void cancel() { pending_.reset(); }
  bool isPending() const { return pending_ != nullptr; }

 private:
  AppState& state_;
  DictationClock& clock_;
  RequiredHook<void()> armModelIdleUnload_{"DictationIdleReset.armModelIdleUnload"};
  std::unique_ptr<DictationClock::Scheduled> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
