/*
 * Groups a run of consecutive days into chart bars of a day, a week or a calendar month. The
 * chosen size settles the first and last index of each bar, and one shared helper sums those days
 * and judges their coverage. Every day falls into exactly one bar.
 */
#include "insights/InsightDays.h"
#include "insights/InsightsReportSteps.h"

namespace pellumar::storage::InsightsReportSteps {

namespace {

// Holds references to the caller's arguments, so it must not outlive the call that made it.
struct Bucketing {
  const std::vector<qint64>& days;
  const TotalsByDay& totalsByDay;
  const InsightCalendar& calendar;
  qint64 now;
  std::optional<qint64> coverageStart;

  // The bar of days[first] up to days[last], both included.
  InsightsBucket bucket(std::size_t first, std::size_t last) const {
    InsightsBucket result;
    const qint64 start = days[first];
    const qint64 end = days[last];
    result.start = instant(start);
    // The start of the last day, not the moment at which that day ends.
    result.end = instant(end);
    for (std::size_t i = first; i <= last; ++i) {
      if (const auto found = totalsByDay.find(days[i]); found != totalsByDay.end()) result.totals += found->second;
    }
    const qint64 next = InsightDays::step(calendar, end, 1).value_or(end);
    // Cut off at now, so a bar that includes today can be complete before the day is over.
    const qint64 coveredEnd = std::min(now, next);
    result.hasCompleteCoverage = coverageStart && *coverageStart <= start && coveredEnd > start;
    return result;
  }
};

}  // namespace

std::vector<InsightsBucket> makeBuckets(const std::vector<qint64>& days, InsightsBucketSize size,
                                        const TotalsByDay& totalsByDay, const InsightCalendar& calendar, qint64 now,
                                        std::optional<qint64> coverageStart) {
  std::vector<InsightsBucket> buckets;
  if (days.empty()) return buckets;
  const Bucketing bucketing{days, totalsByDay, calendar, now, coverageStart};
  switch (size) {
    case InsightsBucketSize::day:
      buckets.reserve(days.size());
      for (std::size_t i = 0; i < days.size(); ++i) buckets.push_back(bucketing.bucket(i, i));
      break;
    case InsightsBucketSize::week: {
      // Counted back from today, so that every whole week ends on today's weekday; the oldest
      // holds what is left.
      const std::size_t count = days.size();
      // 30 days leave 30 % 7 = 2, giving bars of indexes 0-1, 2-8, 9-15, 16-22 and 23-29. With 14
      // days the remainder is 0 and the oldest bar is a full 7.
      const std::size_t oldest = count % 7 == 0 ? 7 : count % 7;
      buckets.push_back(bucketing.bucket(0, oldest - 1));
      for (std::size_t first = oldest; first < count; first += 7) buckets.push_back(bucketing.bucket(first, first + 6));
      break;
    }
    case InsightsBucketSize::month: {
      std::size_t first = 0;
      auto month = calendar.month(days[0]);
      for (std::size_t i = 1; i < days.size(); ++i) {
        // When the calendar cannot form the month, the next day starts a new bar.
        if (month && month->start <= days[i] && days[i] < month->end) continue;
        buckets.push_back(bucketing.bucket(first, i - 1));
        first = i;
        month = calendar.month(days[i]);
      }
      // The loop closes a bar when the next one begins, so the last is still open here.
      buckets.push_back(bucketing.bucket(first, days.size() - 1));
      break;
    }
  }
  return buckets;
}

}  // namespace pellumar::storage::InsightsReportSteps
