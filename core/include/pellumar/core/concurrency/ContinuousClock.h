#pragma once

#include <cstdint>
#include <stop_token>

namespace pellumar {

// A clock that keeps counting while the machine is suspended, so that a deadline set before a
// suspend has passed after it. Core reads no clock itself: the platform layer gives one
// (platform::BootTimeClock) and tests may give their own.
class ContinuousClock {
 public:
  virtual ~ContinuousClock() = default;

  // Now, in nanoseconds from an arbitrary start that stays fixed for the process.
  virtual std::int64_t nowNanoseconds() const = 0;
  // Sleeps `seconds`. Answers true when the time has passed and false as soon as `cancellation`
  // is stopped.
  virtual bool sleepFor(double seconds, std::stop_token cancellation) const = 0;
};

}  // namespace pellumar
