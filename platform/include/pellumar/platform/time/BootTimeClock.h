#pragma once

#include "pellumar/core/concurrency/ContinuousClock.h"

namespace pellumar::platform {

// The system's boot-time clock (CLOCK_BOOTTIME), which counts through suspend. Sleeps wait on a
// boot-time timer and wake at once when cancelled; without timers they fall back to the monotonic
// clock, which pauses during a suspend.
class BootTimeClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override;
  bool sleepFor(double seconds, std::stop_token cancellation) const override;
};

}  // namespace pellumar::platform
