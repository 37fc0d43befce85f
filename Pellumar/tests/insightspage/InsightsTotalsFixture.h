#pragma once

#include "pellumar/storage/insights/InsightsTotals.h"

namespace pellumar::app::insightstest {

// `words` words over `seconds` of recording in `count` dictations; a duration below 0 is unknown.
inline storage::InsightsTotals totals(qint64 words, double seconds, qint64 count = 1) {
  storage::InsightsTotals t;
  t.totals.count = count;
  t.totals.words = words;
  if (seconds >= 0) {
    t.totals.duration = seconds;
    t.totals.timedWords = words;
  } else {
    t.totals.unknownDurationCount = count;
  }
  return t;
}

}  // namespace pellumar::app::insightstest
