#pragma once

#include <QDateTime>
#include <array>
#include <optional>
#include <vector>

#include "pellumar/storage/insights/DictationInsightEvent.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/storage/insights/InsightFigures.h"
#include "pellumar/storage/insights/InsightsComparison.h"
#include "pellumar/storage/insights/InsightsRange.h"
#include "pellumar/storage/insights/InsightsRecords.h"
#include "pellumar/storage/insights/InsightsTotals.h"

namespace pellumar::storage {

// The figures of the Insights page for one range: the window's totals and chart bars, the
// comparison with an earlier span, the applications and categories of the window, streaks, the
// current month, the weekday-by-time-of-day grid, the busiest weekday and hour, the personal
// records and the standing. A value, rebuilt from the events each time.
//
// Days, weekdays and hours are those of the calendar given. Only instants that are valid and at or
// after 1970 count; an invalid or earlier `now` is 1970, which leaves no event. The coverage start
// (from when the store holds complete usage data) only sets the complete-coverage flags.
struct InsightsReport {
  static constexpr int slotsPerDay = 12;
  static constexpr qint64 cumulativeDays = 30;

  InsightsRange range = InsightsRange::month;
  // 7, 30 or 90; for all time the days from the first active day through today, at least 30.
  qint64 dayCount = 30;
  InsightsBucketSize bucketSize = InsightsBucketSize::day;
  // Oldest first.
  std::vector<InsightsBucket> buckets;
  InsightsTotals current;
  bool hasCompleteCoverage = false;
  // The window of the same length before, up to the same time of day; not for all time.
  std::optional<InsightsTotals> previous;
  std::optional<InsightsComparison> comparison;
  std::optional<InsightsBaseline> baseline;
  std::vector<ApplicationInsight> applications;
  std::vector<CategoryInsight> categories;
  qint64 currentStreakDays = 0;
  qint64 longestStreakDays = 0;
  // Every day of the month that holds today, whatever the range.
  std::vector<DailyActivityInsight> month;
  // 1 (Sunday) to 7.
  std::optional<int> busiestWeekday;
  // The hour that starts the two-hour span with the most words.
  std::optional<int> busiestHour;
  // Words by weekday (row = weekday - 1) and two-hour slot (column = hour / 2).
  std::array<std::array<qint64, slotsPerDay>, 7> weekdayHourWords{};
  InsightsRecords records;
  qint64 allTimeWords = 0;
  // Over today and the 29 days before it.
  double recentWordsPerDay = 0;
  // Never for all time.
  std::optional<InsightsStanding> standing;

  // Pure and never fails; any thread. The events come in any order.
  static InsightsReport calculate(const std::vector<DictationInsightEvent>& events, InsightsRange range,
                                  const QDateTime& now, const InsightCalendar& calendar,
                                  const std::optional<QDateTime>& coverageStart);
  // No events, the month range, at the moment of first use, in the system's calendar.
  static const InsightsReport& empty();

  friend bool operator==(const InsightsReport&, const InsightsReport&) = default;
};

}  // namespace pellumar::storage
