#pragma once

#include <cmath>
#include <limits>

namespace pellumar::live {

// A duration at a sample rate as a whole number of samples, truncated. Values whose product is not
// finite or does not fit count as no samples, so a bad rate never yields a huge window.
inline long long samplesFor(double sampleRate, double seconds) {
  const double product = sampleRate * seconds;
  if (!std::isfinite(product) || product >= 9.2e18 || product <= -9.2e18) return 0;
  return static_cast<long long>(product);
}

}  // namespace pellumar::live
