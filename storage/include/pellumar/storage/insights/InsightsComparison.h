#pragma once

#include "pellumar/storage/insights/InsightsTotals.h"

namespace pellumar::storage {

// The window's figures beside those of a reference span of the user's own history.
struct InsightsComparison {
  enum class Kind {
    // The window of the same length directly before, cut at the same time of day as now.
    previousPeriod,
    // Everything before the last 30 days (all time).
    cumulative,
    // The last half of a young history's days against its first half.
    ownStart,
  };
  InsightsTotals current;
  InsightsTotals previous;
  // Calendar days of each compared span.
  qint64 dayCount = 0;
  Kind kind = Kind::previousPeriod;
  friend bool operator==(const InsightsComparison&, const InsightsComparison&) = default;
};

// How much of the previous window the history covers, by the day of its first dictation.
enum class InsightsBaseline {
  // The history began inside the current window.
  firstPeriod,
  // The history began inside the previous window.
  partialPrevious,
  // The history reaches back over the whole previous window.
  full,
};

}  // namespace pellumar::storage
