#include "pellumar/testing/fakes/FakeOneShotTimer.h"

namespace pellumar::platform {

void FakeOneShotTimer::arm(double seconds, std::function<void()> fire) {
  deadline_ = now_ + seconds;
  armedSeconds_ = seconds;
  fire_ = std::move(fire);
  ++armCount_;
}

void FakeOneShotTimer::cancel() {
  deadline_.reset();
  fire_ = nullptr;
}

void FakeOneShotTimer::advance(double seconds) {
  const double target = now_ + seconds;
  // Steps of a test's clock add up with rounding errors; a nanosecond is no difference.
  while (deadline_ && *deadline_ <= target + 1e-9) {
    now_ = *deadline_;
    deadline_.reset();
    auto fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) fire();
  }
  now_ = target;
}

std::optional<double> FakeOneShotTimer::remainingSeconds() const {
  if (!deadline_) return std::nullopt;
  return *deadline_ - now_;
}

}  // namespace pellumar::platform
