#pragma once

#include <algorithm>
#include <cmath>

namespace pellumar {

// Paces the preview decodes: after a decode the next may start after half its duration, at least
// 0.2 and at most 2 seconds later. Times are seconds on the system's uptime clock.
struct LivePreviewCadence {
  double nextAllowedTime = 0;

  bool canSchedule(double time) const { return std::isfinite(time) && nextAllowedTime <= time; }

  void completed(double duration, double time) {
    if (!std::isfinite(duration) || duration < 0 || !std::isfinite(time)) return;
    nextAllowedTime = time + std::clamp(duration / 2, 0.2, 2.0);
  }
};

}  // namespace pellumar
