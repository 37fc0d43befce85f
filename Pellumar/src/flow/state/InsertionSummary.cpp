#include "flow/state/InsertionSummary.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace pellumar::app {

std::optional<InsertionSummary> InsertionSummary::of(int words, double durationSeconds) {
  if (words < 1 || !std::isfinite(durationSeconds) || durationSeconds <= 0) return std::nullopt;
  const double wpm = std::round(static_cast<double>(words) * 60.0 / durationSeconds);
  // A huge rate from a tiny duration must not overflow the integer it is shown as.
  const double bounded = std::min(wpm, static_cast<double>(std::numeric_limits<int>::max()));
  return InsertionSummary{words, std::max(1, static_cast<int>(bounded))};
}

}  // namespace pellumar::app
