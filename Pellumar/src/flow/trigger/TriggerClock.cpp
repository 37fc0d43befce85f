/*
 * Turns the steady clock's reading into seconds with a fractional part.
 */
#include "flow/trigger/TriggerClock.h"

#include <chrono>

namespace pellumar::app {

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace pellumar::app
