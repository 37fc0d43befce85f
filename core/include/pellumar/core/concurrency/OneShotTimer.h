#pragma once

#include <functional>

namespace pellumar {

// A timer that fires once, on the thread that owns it, a given time after it is armed. Arming
// again replaces the pending firing; cancelling drops it. Owners that must be tested without
// waiting take this interface and are handed a scripted clock.
class OneShotTimer {
 public:
  virtual ~OneShotTimer() = default;

  virtual void arm(double seconds, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
  virtual bool isArmed() const = 0;
};

}  // namespace pellumar
