#pragma once

#include <QDateTime>
#include <optional>
#include <set>
#include <vector>

#include "pellumar/storage/insights/DateInterval.h"
#include "pellumar/storage/insights/DictationInsightEvent.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/storage/insights/InsightFigures.h"
#include "pellumar/storage/insights/TodayUsageInsight.h"

namespace pellumar::storage {

// The usage overview of a period, worked out on this machine from the history's usage events:
// totals, speed, categories, applications, one row per day of the period and per day since usage
// was first recorded, today's usage, streaks, and comparisons with the week and the period before.
// A value; built only by `calculate`.
//
// Only instants that are valid and at or after 1970 count; an invalid or earlier `now` is 1970.
// Days and hours are those of the calendar given. The coverage start (from when the store holds
// complete usage data) only decides the complete-coverage flags and the previous figures.
struct LocalInsightsSnapshot {
  qint64 dictationCount = 0;
  qint64 totalWordCount = 0;
  double totalDurationSeconds = 0;
  // 0 without a known duration.
  double weightedWordsPerMinute = 0;
  qint64 correctionCount = 0;
  qint64 distinctApplicationCount = 0;
  qint64 currentStreakDays = 0;
  qint64 longestStreakDays = 0;
  std::vector<CategoryInsight> categories;
  std::vector<ApplicationInsight> topApplications;
  std::vector<DailyActivityInsight> recentActivity;
  std::vector<DailyActivityInsight> activityCalendar;
  TodayUsageInsight today;
  DateInterval range;
  std::optional<DateInterval> previousPeriodRange;
  std::optional<InsightsPeriodMetrics> previousPeriod;
  InsightsPeriodMetrics weeklyCurrent;
  std::optional<InsightsPeriodMetrics> weeklyPrevious;
  std::optional<QDateTime> coverageStart;
  bool hasCompleteCoverage = false;
  qint64 unknownDurationCount = 0;
  qint64 legacyMetricsCount = 0;
  std::optional<DailyActivityInsight> mostProductiveDay;
  std::optional<int> mostUsedHour;
  qint64 mostUsedHourWordCount = 0;

  // `period` absent means all time. Pure and never fails; any thread.
  static LocalInsightsSnapshot calculate(const std::vector<DictationInsightEvent>& events,
                                         const std::optional<DateInterval>& period, const QDateTime& now,
                                         const InsightCalendar& calendar, const std::optional<QDateTime>& coverageStart);
  // No events, all time, at the moment of first use, in the system's calendar.
  static const LocalInsightsSnapshot& empty();

  struct Streaks {
    qint64 current = 0;
    qint64 longest = 0;
    friend bool operator==(const Streaks&, const Streaks&) = default;
  };
  // The run of active days up to today (or up to yesterday while today has none yet) and the
  // longest run ever. Days are day starts of `calendar`.
  static Streaks streaks(const std::set<QDateTime>& activeDays, const QDateTime& today, const InsightCalendar& calendar);
};

}  // namespace pellumar::storage
