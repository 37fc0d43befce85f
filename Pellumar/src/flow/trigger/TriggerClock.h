#pragma once

#include <functional>

namespace pellumar::app {

// Event times of the triggers: seconds on a monotonic clock. Tests inject their own.
using TriggerClock = std::function<double()>;

// Seconds since an arbitrary start, never going back.
double monotonicSeconds();

}  // namespace pellumar::app
