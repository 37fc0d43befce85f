#pragma once

#include <vector>

#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace pellumar::storage::ActivityStreaks {

// The streaks of active days given as ascending, distinct day starts of `calendar`.
LocalInsightsSnapshot::Streaks of(const std::vector<qint64>& ascendingDays, qint64 today,
                                  const InsightCalendar& calendar);

}  // namespace pellumar::storage::ActivityStreaks
