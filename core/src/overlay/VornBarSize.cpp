/*
 * Brings a bar size within its limits, one side at a time.
 */
#include "pellumar/core/overlay/VornBarSize.h"

#include <algorithm>
#include <cmath>

namespace pellumar {

namespace {

double clampedComponent(double value, double lower, double upper) {
  // NaN would slip through the comparisons below. Infinities take the upper limit too, even the
  // negative one.
  if (!std::isfinite(value)) return upper;
  return std::min(std::max(value, lower), upper);
}

}  // namespace

VornBarSize VornBarSize::clamped() const {
  return {clampedComponent(width, minimumWidth, maximumWidth), clampedComponent(height, minimumHeight, maximumHeight)};
}

}  // namespace pellumar
