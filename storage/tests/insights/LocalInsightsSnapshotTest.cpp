/*
 * Checks the figures that LocalInsightsSnapshot::calculate derives from a list of dictation
 * events: totals, streaks, rankings, day rows and comparisons with earlier periods. The tests
 * build events with the fixture's event(), pass them through its calculate(), which adds the
 * fixture's now and New York calendar, and compare the returned snapshot. The system clock plays
 * no part, because now is fixed at 15:00 on 10 April 2024. Most expected dates are counted from
 * that moment, and several ranges reach across the clock change of 10 March, so moving the date or
 * the zone changes what the tests cover.
 */
#include <gtest/gtest.h>

#include <limits>

#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

#include "support/InsightTimeZones.h"

namespace pellumar::storage {
namespace {

using testing::newYork;

// Takes wall-clock time, midnight by default, and lets the zone pick the UTC offset. Two results
// on either side of 10 March 2024 therefore differ by an hour more or less than their dates
// suggest.
QDateTime inNewYork(QDate date, int hour = 0, int minute = 0) { return QDateTime(date, QTime(hour, minute), newYork); }

class LocalInsightsSnapshotTest : public ::testing::Test {
 protected:
  // Fills the event by position, so the order here must follow the fields of
  // DictationInsightEvent. The fixed 10, 0 and 1 are the same for every event, which leaves start,
  // words, application and category as the only things a test varies. Without a bundle the words
  // land in the "Unattributed" row.
  DictationInsightEvent event(const QDateTime& startedAt, qint64 words, std::optional<QString> bundle = std::nullopt,
                              std::optional<QString> name = std::nullopt,
                              DictationCategory category = DictationCategory::other) {
    return {startedAt, 10, words, 0, std::move(bundle), std::move(name), category, 1};
  }
  // No period means all time, and no coverage means that no start of collection is known. The
  // member now is read at the call, so a test may replace it first.
  LocalInsightsSnapshot calculate(const std::vector<DictationInsightEvent>& events,
                                  const std::optional<DateInterval>& period = std::nullopt,
                                  const std::optional<QDateTime>& coverage = std::nullopt) {
    return LocalInsightsSnapshot::calculate(events, period, now, calendar, coverage);
  }

  // Must stay above now and todayStart: members are initialised in the order of their declaration,
  // and both are computed from this date.
  const QDate todayDate{2024, 4, 10};
  QDateTime now = inNewYork(todayDate, 15);
  QDateTime todayStart = inNewYork(todayDate);
  InsightCalendar calendar{newYork};
};

// With no events the snapshot is still usable: the range collapses to now..now and both day lists
// hold one inactive row for today, never zero rows. Comparisons are absent rather than zero, since
// nothing shows that the earlier days were recorded.
TEST_F(LocalInsightsSnapshotTest, NoEventsNoPeriodNoCoverage) {
  const LocalInsightsSnapshot s = calculate({});
  EXPECT_EQ(s.dictationCount, 0);
  EXPECT_EQ(s.totalWordCount, 0);
  EXPECT_EQ(s.totalDurationSeconds, 0);
  EXPECT_EQ(s.weightedWordsPerMinute, 0);
  EXPECT_EQ(s.correctionCount, 0);
  EXPECT_EQ(s.distinctApplicationCount, 0);
  EXPECT_EQ(s.currentStreakDays, 0);
  EXPECT_EQ(s.longestStreakDays, 0);
  EXPECT_TRUE(s.categories.empty());
  EXPECT_TRUE(s.topApplications.empty());
  EXPECT_EQ(s.range, (DateInterval{now, now}));
  const DailyActivityInsight todayRow{todayStart, 0, 0, 0, 0, std::nullopt, false};
  EXPECT_EQ(s.recentActivity, std::vector<DailyActivityInsight>{todayRow});
  EXPECT_EQ(s.activityCalendar, std::vector<DailyActivityInsight>{todayRow});
  EXPECT_EQ(s.weeklyCurrent, (InsightsPeriodMetrics{0, 0, 0, std::nullopt, 0, 0, 0}));
  EXPECT_FALSE(s.weeklyPrevious);
  EXPECT_FALSE(s.previousPeriodRange);
  EXPECT_FALSE(s.previousPeriod);
  EXPECT_FALSE(s.coverageStart);
  EXPECT_FALSE(s.mostProductiveDay);
  EXPECT_FALSE(s.mostUsedHour);
  EXPECT_EQ(s.mostUsedHourWordCount, 0);
  EXPECT_FALSE(s.hasCompleteCoverage);
  EXPECT_EQ(s.today, TodayUsageInsight::empty);
  // empty() is given neither a time nor a calendar, so only its count and its single row are
  // checked, not the date of that row.
  EXPECT_EQ(LocalInsightsSnapshot::empty().dictationCount, 0);
  EXPECT_EQ(LocalInsightsSnapshot::empty().recentActivity.size(), 1u);
}

TEST_F(LocalInsightsSnapshotTest, WhichEventsAreKept) {
  // Two of the six events survive, the one of 3 words and the one of 0 words, which gives 2
  // dictations and 3 + 0 = 3 words. The upper bound is exclusive: a start equal to now is dropped,
  // while one millisecond earlier counts.
  const LocalInsightsSnapshot s = calculate({
      event(now, 100),                                   // starts at now: ignored
      event(now.addMSecs(-1), 3),                        // a millisecond earlier: counts
      event(now.addSecs(-60), -1),                       // a negative word count: ignored entirely
      event(now.addSecs(-120), 0),                       // 0 words: a dictation, but no active day
      event(QDateTime(), 7),                             // no valid start
      event(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC), 7),  // before 1970
  });
  EXPECT_EQ(s.dictationCount, 2);
  EXPECT_EQ(s.totalWordCount, 3);
  EXPECT_EQ(s.today.dictationCount, 2);
  EXPECT_EQ(s.today.pillSummary(), QStringLiteral("3 words today"));
  EXPECT_EQ(s.currentStreakDays, 1);

  // Alone, the event of 0 words shows that streaks depend on words and not on dictations; in the
  // mixed list above, the event of 3 words had already made today active.
  const LocalInsightsSnapshot zeroOnly = calculate({event(now.addSecs(-120), 0)});
  EXPECT_EQ(zeroOnly.dictationCount, 1);
  EXPECT_EQ(zeroOnly.currentStreakDays, 0) << "a dictation of no words makes no day active";
  EXPECT_EQ(zeroOnly.today.pillSummary(), QStringLiteral("0 words today"));
}

TEST_F(LocalInsightsSnapshotTest, ANowThatIsNoInstantIsTheEpochAndIgnoresEveryEvent) {
  // Set before calculate() runs, since the helper passes on whatever now holds. With the epoch as
  // now, an event in 2024 starts after it and is dropped by the same rule as any future event.
  now = QDateTime();
  const LocalInsightsSnapshot s = calculate({event(inNewYork(todayDate, 9), 5)});
  EXPECT_EQ(s.dictationCount, 0);
  EXPECT_EQ(s.range.start, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

TEST_F(LocalInsightsSnapshotTest, ApplicationsSortByWordsThenNameThenIdentifierCaseSensitively) {
  // The 9 unattributed words come first and the single word of d.app last. The three rows of 5
  // words tie: "Notes" sorts before "notes" because capitals have lower character codes, and the
  // two rows named "Notes" then fall back to a.app before c.app. The events are listed in another
  // order, so keeping the input order would fail.
  const LocalInsightsSnapshot s = calculate({
      event(inNewYork(todayDate, 9), 5, QStringLiteral("b.app"), QStringLiteral("notes")),
      event(inNewYork(todayDate, 9), 5, QStringLiteral("a.app"), QStringLiteral("Notes")),
      event(inNewYork(todayDate, 10), 5, QStringLiteral("c.app"), QStringLiteral("Notes")),
      event(inNewYork(todayDate, 11), 9),
      event(inNewYork(todayDate, 11), 1, QStringLiteral("d.app")),
  });
  ASSERT_EQ(s.topApplications.size(), 5u);
  EXPECT_EQ(s.topApplications[0], (ApplicationInsight{QString(), QStringLiteral("Unattributed"), 1, 9}));
  EXPECT_EQ(s.topApplications[1].bundleIdentifier, QStringLiteral("a.app"));
  EXPECT_EQ(s.topApplications[2].bundleIdentifier, QStringLiteral("c.app"));
  EXPECT_EQ(s.topApplications[3].bundleIdentifier, QStringLiteral("b.app")) << "a small letter after capitals";
  EXPECT_EQ(s.topApplications[4].displayName, QStringLiteral("d.app")) << "no name seen: the identifier";
  EXPECT_EQ(s.distinctApplicationCount, 4) << "the unattributed row is not an application";
  EXPECT_EQ(s.today.topApplicationName, QStringLiteral("Unattributed"));
}

TEST_F(LocalInsightsSnapshotTest, TodaysApplicationIsNamedByItsFirstNonBlankName) {
  // Both events share one identifier and so form one application. The earlier name is a single
  // space, which must not win merely by being first or by not being an empty string.
  const LocalInsightsSnapshot s = calculate({
      event(inNewYork(todayDate, 9), 5, QStringLiteral("org.mozilla.thunderbird"), QStringLiteral(" ")),
      event(inNewYork(todayDate, 10), 5, QStringLiteral("org.mozilla.thunderbird"), QStringLiteral("Thunderbird")),
  });
  EXPECT_EQ(s.today.topApplicationName, QStringLiteral("Thunderbird"));
}

TEST_F(LocalInsightsSnapshotTest, CategoriesTieByRawName) {
  // Four categories tie at 4 words and are given in reverse alphabetical order, so the expected
  // order can't come from the order of insertion. The 9 words of workMessages show that the word
  // count outranks the name.
  const LocalInsightsSnapshot s = calculate({
      event(inNewYork(todayDate, 9), 4, std::nullopt, std::nullopt, DictationCategory::notes),
      event(inNewYork(todayDate, 9), 4, std::nullopt, std::nullopt, DictationCategory::email),
      event(inNewYork(todayDate, 9), 4, std::nullopt, std::nullopt, DictationCategory::documents),
      event(inNewYork(todayDate, 9), 4, std::nullopt, std::nullopt, DictationCategory::aiPrompts),
      event(inNewYork(todayDate, 9), 9, std::nullopt, std::nullopt, DictationCategory::workMessages),
  });
  std::vector<DictationCategory> order;
  for (const auto& row : s.categories) order.push_back(row.category);
  EXPECT_EQ(order, (std::vector<DictationCategory>{DictationCategory::workMessages, DictationCategory::aiPrompts,
                                                   DictationCategory::documents, DictationCategory::email,
                                                   DictationCategory::notes}));
}

TEST_F(LocalInsightsSnapshotTest, TheEarlierHourAndTheEarlierDayWinTies) {
  // The earlier hour (9) lies on the later day and the later hour (14) on the earlier day. Each
  // tie is thus settled by itself: picking the hour of the winning day would give 14 instead of 9.
  const LocalInsightsSnapshot s = calculate({
      event(inNewYork(todayDate.addDays(-2), 14, 30), 6),
      event(inNewYork(todayDate.addDays(-1), 9, 5), 6),
  });
  EXPECT_EQ(s.mostUsedHour, 9);
  EXPECT_EQ(s.mostUsedHourWordCount, 6);
  ASSERT_TRUE(s.mostProductiveDay);
  EXPECT_EQ(s.mostProductiveDay->date, inNewYork(todayDate.addDays(-2)));
}

TEST_F(LocalInsightsSnapshotTest, AMonthPeriodEndsWithItsLastWholeDayAndComparesWithThe30DaysBefore) {
  // The end is exclusive: midnight on 31 March closes 30 March, so there are 30 rows, from 1 to 30
  // March. Thirty days back from 1 March is 31 January, as February 2024 has 29 days. The range of
  // the previous period is reported even when, without coverage, its figures are not.
  const DateInterval march{inNewYork(QDate(2024, 3, 1)), inNewYork(QDate(2024, 3, 31))};
  const LocalInsightsSnapshot s = calculate({event(inNewYork(QDate(2024, 3, 10), 12), 4)}, march);
  ASSERT_FALSE(s.recentActivity.empty());
  EXPECT_EQ(s.recentActivity.front().date, inNewYork(QDate(2024, 3, 1)));
  EXPECT_EQ(s.recentActivity.back().date, inNewYork(QDate(2024, 3, 30)));
  EXPECT_EQ(s.recentActivity.size(), 30u);
  EXPECT_EQ(s.dictationCount, 1);
  EXPECT_EQ(s.previousPeriodRange, (DateInterval{inNewYork(QDate(2024, 1, 31)), inNewYork(QDate(2024, 3, 1))}));
  EXPECT_FALSE(s.previousPeriod) << "no coverage";
}

TEST_F(LocalInsightsSnapshotTest, APeriodUpToNowComparesWithTheSameSpanMovedBack30Days) {
  const DateInterval period{inNewYork(todayDate.addDays(-29)), now};
  const auto coverage = inNewYork(todayDate.addDays(-90));
  const LocalInsightsSnapshot s = calculate({event(inNewYork(todayDate.addDays(-40), 8), 7)}, period, coverage);
  // The period 12 March 00:00 to 10 April 15:00 becomes 11 February 00:00 to 11 March 15:00. The
  // shift is in calendar days: taking 30 times 24 hours from the start would cross the clock
  // change and give 23:00 on 10 February. The event on 1 March falls inside the shifted range.
  EXPECT_EQ(s.previousPeriodRange,
            (DateInterval{inNewYork(todayDate.addDays(-59)), inNewYork(todayDate.addDays(-30), 15)}));
  ASSERT_TRUE(s.previousPeriod);
  EXPECT_EQ(s.previousPeriod->totalWordCount, 7);
  EXPECT_TRUE(s.hasCompleteCoverage);
}

TEST_F(LocalInsightsSnapshotTest, AllTimeStartsAtTheCoverageStartOrAnEarlierEvent) {
  const QDateTime tenDaysAgo = inNewYork(todayDate.addDays(-10), 8);
  // Coverage starts on 31 March at 08:00, before the only event, so it sets the start of the
  // range. The calendar begins with that whole day and gives 11 rows, 31 March to 10 April, both
  // included.
  const auto covered = calculate({event(inNewYork(todayDate.addDays(-3), 9), 4)}, std::nullopt, tenDaysAgo);
  EXPECT_EQ(covered.range, (DateInterval{tenDaysAgo, now}));
  EXPECT_TRUE(covered.hasCompleteCoverage);
  EXPECT_EQ(covered.activityCalendar.front().date, inNewYork(todayDate.addDays(-10)));
  EXPECT_EQ(covered.activityCalendar.size(), 11u);

  // An event two days before the coverage start pulls the range back to its own start. Coverage is
  // then no longer complete, because part of the range lies before collection is known to have
  // begun.
  const QDateTime earlier = inNewYork(todayDate.addDays(-12), 7);
  const auto before =
      calculate({event(inNewYork(todayDate.addDays(-3), 9), 4), event(earlier, 1)}, std::nullopt, tenDaysAgo);
  EXPECT_EQ(before.range.start, earlier);
  EXPECT_FALSE(before.hasCompleteCoverage);
  EXPECT_EQ(before.recentActivity.front().date, inNewYork(todayDate.addDays(-12)));
}

TEST_F(LocalInsightsSnapshotTest, ThePreviousWeekIsComparedOnlyWhenCoverageReaches13DaysBack) {
  const std::vector<DictationInsightEvent> events{event(inNewYork(todayDate.addDays(-9), 10), 8)};
  // Today and the 13 days before it make two weeks, so midnight on 28 March is the first moment of
  // the earlier one. Coverage from exactly then is enough, and one second later is not. The event
  // on 1 April belongs to the earlier week, which is why the current week stays at 0.
  const QDateTime thirteenBack = inNewYork(todayDate.addDays(-13));
  const auto reaches = calculate(events, std::nullopt, thirteenBack);
  ASSERT_TRUE(reaches.weeklyPrevious);
  EXPECT_EQ(reaches.weeklyPrevious->totalWordCount, 8);
  EXPECT_FALSE(calculate(events, std::nullopt, thirteenBack.addSecs(1)).weeklyPrevious);
  EXPECT_FALSE(calculate(events).weeklyPrevious);
  EXPECT_EQ(reaches.weeklyCurrent.totalWordCount, 0);
}

// One dictation stamped 1970-01-01 (a lost clock, say) is still a kept event: the day lists then
// reach back to it, one row a day, and still end today.
TEST_F(LocalInsightsSnapshotTest, AnEventAtTheEpochStartsTheDayListsAtItsDay) {
  const LocalInsightsSnapshot s =
      calculate({event(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 2), event(inNewYork(todayDate, 9), 3)});
  // Midnight UTC on 1 January 1970 is 19:00 on 31 December 1969 in New York, so the first row is
  // dated before the epoch although the event itself is not.
  const QDateTime firstDay = inNewYork(QDate(1969, 12, 31));
  ASSERT_FALSE(s.activityCalendar.empty());
  EXPECT_EQ(s.activityCalendar.front().date, firstDay);
  EXPECT_EQ(s.activityCalendar.back().date, todayStart);
  EXPECT_EQ(qint64(s.activityCalendar.size()), firstDay.daysTo(todayStart) + 1);
  EXPECT_EQ(s.recentActivity.size(), s.activityCalendar.size());
  EXPECT_EQ(s.activityCalendar.front().wordCount, 2);
  EXPECT_EQ(s.longestStreakDays, 1);
}

// Days across the spring clock change are whole days: the 23-hour day has its own row.
TEST_F(LocalInsightsSnapshotTest, DayRowsFollowTheCalendarAcrossAClockChange) {
  const DateInterval week{inNewYork(QDate(2024, 3, 8)), inNewYork(QDate(2024, 3, 13))};
  // The events are one hour apart, on either side of midnight. Stepping by 24 hours from midnight
  // on 10 March would reach 01:00 on 11 March and put the 00:30 event in the row of the 10th,
  // making it 12 words.
  const LocalInsightsSnapshot s = calculate({event(inNewYork(QDate(2024, 3, 10), 23, 30), 5),
                                             event(inNewYork(QDate(2024, 3, 11), 0, 30), 7)},
                                            week);
  ASSERT_EQ(s.recentActivity.size(), 5u);
  EXPECT_EQ(s.recentActivity[2].date, inNewYork(QDate(2024, 3, 10)));
  EXPECT_EQ(s.recentActivity[2].wordCount, 5);
  EXPECT_EQ(s.recentActivity[3].date, inNewYork(QDate(2024, 3, 11)));
  EXPECT_EQ(s.recentActivity[3].wordCount, 7);
  EXPECT_EQ(s.mostUsedHour, 0);
  EXPECT_EQ(s.mostUsedHourWordCount, 7);
}

TEST_F(LocalInsightsSnapshotTest, BadPeriodsAndCoverageAreMadeHarmless) {
  const std::vector<DictationInsightEvent> events{event(inNewYork(todayDate, 9), 3)};
  // A period with a missing bound becomes the empty range now..now. It does not fall back to all
  // time, which would have counted the event of 09:00.
  const auto noBound = calculate(events, DateInterval{QDateTime(), now});
  EXPECT_EQ(noBound.range, (DateInterval{now, now}));
  EXPECT_EQ(noBound.dictationCount, 0);
  EXPECT_FALSE(noBound.previousPeriodRange);

  const auto future = calculate(events, DateInterval{now.addDays(1), now.addDays(2)});
  EXPECT_EQ(future.range, (DateInterval{now, now}));

  // A coverage start outside the span from the epoch to now is dropped, not moved to the nearest
  // bound.
  EXPECT_FALSE(calculate(events, std::nullopt, now.addSecs(1)).coverageStart) << "a coverage start after now";
  EXPECT_FALSE(calculate(events, std::nullopt, QDateTime::fromMSecsSinceEpoch(-1000, Qt::UTC)).coverageStart);
}

}  // namespace
}  // namespace pellumar::storage
