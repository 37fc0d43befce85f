/*
 * Counts runs of consecutive active days, the current one and the longest, by stepping through the
 * calendar instead of assuming 24-hour days. The counting relies on sorted, distinct days, so
 * streaks() prepares them before it calls of().
 */
#include "insights/ActivityStreaks.h"

#include <algorithm>

#include "insights/InsightDays.h"

namespace pellumar::storage {

namespace ActivityStreaks {

LocalInsightsSnapshot::Streaks of(const std::vector<qint64>& ascendingDays, qint64 today,
                                  const InsightCalendar& calendar) {
  const auto active = [&](qint64 day) { return std::binary_search(ascendingDays.begin(), ascendingDays.end(), day); };
  LocalInsightsSnapshot::Streaks result;
  // An unbroken run that ended yesterday is still current until today is over.
  std::optional<qint64> cursor = active(today) ? today : InsightDays::step(calendar, today, -1).value_or(today);
  // If yesterday could not be formed, the cursor is today, which is inactive in that case, and the
  // count stays 0.
  while (cursor && active(*cursor)) {
    result.current += 1;
    cursor = InsightDays::step(calendar, *cursor, -1);
  }
  qint64 run = 0;
  std::optional<qint64> previous;
  for (const qint64 day : ascendingDays) {
    const auto expected = previous ? InsightDays::step(calendar, *previous, 1) : std::nullopt;
    // Without a previous day, or a day after it, expected is empty and equals nothing, so the run
    // restarts at 1. Active days 1, 2 and 4 give runs of 1, 2 and 1, and a longest of 2.
    run = expected == day ? run + 1 : 1;
    result.longest = std::max(result.longest, run);
    previous = day;
  }
  return result;
}

}  // namespace ActivityStreaks

LocalInsightsSnapshot::Streaks LocalInsightsSnapshot::streaks(const std::set<QDateTime>& activeDays,
                                                              const QDateTime& today, const InsightCalendar& calendar) {
  std::vector<qint64> days;
  days.reserve(activeDays.size());
  for (const QDateTime& day : activeDays) {
    if (day.isValid()) days.push_back(day.toMSecsSinceEpoch());
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return ActivityStreaks::of(days, today.isValid() ? today.toMSecsSinceEpoch() : 0, calendar);
}

}  // namespace pellumar::storage
