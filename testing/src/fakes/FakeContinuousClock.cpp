/*
 * A clock that moves only when advance is called. sleepFor blocks its thread until the time is
 * reached or the token is stopped, and sleeperCount shows a test that a thread is asleep before it
 * advances.
 */
#include "pellumar/testing/fakes/FakeContinuousClock.h"

#include <cmath>

namespace pellumar::platform {

std::int64_t FakeContinuousClock::nowNanoseconds() const {
  std::lock_guard guard(mutex_);
  return now_;
}

bool FakeContinuousClock::sleepFor(double seconds, std::stop_token cancellation) const {
  std::unique_lock lock(mutex_);
  const std::int64_t end = now_ + static_cast<std::int64_t>(std::llround(seconds * 1e9));
  ++sleepers_;
  changed_.notify_all();
  // False means the stop request came before the time was reached.
  const bool passed = changed_.wait(lock, cancellation, [&] { return now_ >= end; });
  --sleepers_;
  changed_.notify_all();
  return passed;
}

void FakeContinuousClock::advance(double seconds) {
  std::lock_guard guard(mutex_);
  now_ += static_cast<std::int64_t>(std::llround(seconds * 1e9));
  changed_.notify_all();
}

int FakeContinuousClock::sleeperCount() const {
  std::lock_guard guard(mutex_);
  return sleepers_;
}

}  // namespace pellumar::platform
