/*
 * Tests the insights report, which turns a list of dictation events, a range and the current time
 * into totals, a comparison with earlier days, buckets for a chart, rankings and records. Most
 * tests go through the fixture, which holds the current time and the calendar still, while some
 * call single steps of the calculation with hand-made days or totals. Much of the checking sits on
 * boundaries: where a window starts and ends, which half of a young history a day falls in, and
 * what is left unset when there is nothing to tell. One closing test repeats the window check in a
 * zone that changes its clocks.
 */
#include <gtest/gtest.h>

#include "insights/InsightsReportSteps.h"
#include "pellumar/storage/insights/InsightsReport.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::storage {
namespace {

using namespace InsightsReportSteps;

// A zone an hour east of UTC that never changes its clocks: days are 24 hours and "7 days back"
// is plain arithmetic to check the report's calendar steps against.
const QTimeZone fixedZone(3600);
// Wednesday 10 April 2024, 15:00.
const QDate todayDate(2024, 4, 10);

QDateTime local(QDate date, int hour = 0, int minute = 0) { return QDateTime(date, QTime(hour, minute), fixedZone); }
// The default of noon lies before the fixture's 15:00, so an event 0 days back has already
// happened.
QDateTime daysBack(int days, int hour = 12) { return local(todayDate.addDays(-days), hour); }

DictationInsightEvent event(const QDateTime& startedAt, qint64 words, double seconds = 10) {
  DictationInsightEvent e;
  e.startedAt = startedAt;
  e.durationSeconds = seconds;
  e.wordCount = words;
  // Version 1 makes the event's corrections count as known; tests that need a legacy event set
  // this back to 0.
  e.metricsVersion = 1;
  return e;
}

class InsightsReportTest : public ::testing::Test {
 protected:
  // Coverage is the moment from which the history is known to be complete; left out, there is no
  // such moment.
  InsightsReport calculate(const std::vector<DictationInsightEvent>& events, InsightsRange range,
                           const std::optional<QDateTime>& coverage = std::nullopt) {
    return InsightsReport::calculate(events, range, now, calendar, coverage);
  }

  // Mid-afternoon leaves today unfinished, which the cuts at the same time of day depend on.
  QDateTime now = local(todayDate, 15);
  InsightCalendar calendar{fixedZone};
};

// The current week runs from 4 April to now, and the one before from 28 March up to 15:00 on 3
// April, so that an unfinished period is not set against a finished one. An event at 14:00 on the
// 3rd counts in the previous week. One at 16:00 comes after the cut and before the current week,
// so it counts in neither. The cut itself is exclusive, which is why exactly 7 days back gives 0.
TEST_F(InsightsReportTest, ThePreviousWeekIsCutAtTheSameTimeOfDayAsNow) {
  struct Case {
    const char* what;
    qint64 secondsBeforeNow;
    qint64 previousWords;
  } cases[] = {
      {"7 days and 1 hour back", 7 * 86400 + 3600, 5},
      {"7 days less 1 hour back", 7 * 86400 - 3600, 0},
      {"exactly 7 days back", 7 * 86400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An old event makes the previous week fully covered by the history.
    const InsightsReport r = calculate({event(daysBack(30), 1), event(now.addSecs(-c.secondsBeforeNow), 5)},
                                       InsightsRange::week);
    // Both optionals are dereferenced below, so each is asserted first.
    ASSERT_TRUE(r.previous);
    EXPECT_EQ(r.previous->words(), c.previousWords);
    EXPECT_EQ(r.current.words(), 0);
    EXPECT_EQ(r.baseline, InsightsBaseline::full);
    ASSERT_TRUE(r.comparison);
    EXPECT_EQ(r.comparison->kind, InsightsComparison::Kind::previousPeriod);
    EXPECT_EQ(r.comparison->dayCount, 7);
  }
}

// The current window covers 0 to 6 days back and the previous one 7 to 13. A history that begins
// in the current window has no earlier period, one that begins 7 to 12 days back fills only part
// of it, and one that begins on day 13 fills it from its first day.
TEST_F(InsightsReportTest, TheBaselineFollowsTheFirstActiveDay) {
  struct Case {
    int firstDaysBack;
    InsightsBaseline baseline;
  } cases[] = {
      {0, InsightsBaseline::firstPeriod},
      {6, InsightsBaseline::firstPeriod},
      {10, InsightsBaseline::partialPrevious},
      {7, InsightsBaseline::partialPrevious},
      {12, InsightsBaseline::partialPrevious},
      {13, InsightsBaseline::full},
      {20, InsightsBaseline::full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstDaysBack);
    const InsightsReport r = calculate({event(daysBack(c.firstDaysBack, 9), 4)}, InsightsRange::week);
    EXPECT_EQ(r.baseline, c.baseline);
  }
}

// When the history began inside the range, it is split into two halves of equal length and the
// later half is compared with the earlier. With both ends counted, a start 9 days back makes 10
// days and halves of 5. A start 2 days back makes 3 days and halves of 1, leaving the middle day
// out.
TEST_F(InsightsReportTest, AYoungHistoryIsComparedWithItsOwnStart) {
  struct Case {
    const char* what;
    int firstDaysBack;
    qint64 dayCount;
    qint64 currentWords;
    qint64 previousWords;
  } cases[] = {
      // length 2: today up to now against yesterday before 15:00
      {"began yesterday", 1, 1, 1 + 2, 10},
      // length 3: the day in between counts in neither half
      {"began two days ago", 2, 1, 1 + 2, 10},
      // length 10: today and the four days before against the first five days, the fifth up to 15:00
      {"began nine days ago", 9, 5, 1 + 2 + 100, 10 + 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int first = c.firstDaysBack;
    // Days are counted backwards, so the end of the first half is the smaller number: 9 - 5 + 1 =
    // 5 days back.
    const int lastOfFirstHalf = first - static_cast<int>(c.dayCount) + 1;
    // Each event has a word count of its own size, so a wrong total shows which event slipped in
    // or out. With a half of one day the first two events fall on the same day, and the second is
    // given 0 words so that only the 10 remain.
    const std::vector<DictationInsightEvent> events{
        event(daysBack(first, 9), 10),
        event(daysBack(lastOfFirstHalf, 14), lastOfFirstHalf == first ? 0 : 1000),
        event(daysBack(lastOfFirstHalf, 16), 10000),  // after the time of day of now: in neither
        event(daysBack(1, 23), c.dayCount >= 2 ? 100 : 0),
        event(daysBack(0, 1), 1),
        event(daysBack(0, 14), 2),
    };
    const InsightsReport r = calculate(events, InsightsRange::month);
    EXPECT_EQ(r.baseline, InsightsBaseline::firstPeriod);
    ASSERT_TRUE(r.comparison);
    EXPECT_EQ(r.comparison->kind, InsightsComparison::Kind::ownStart);
    EXPECT_EQ(r.comparison->dayCount, c.dayCount);
    EXPECT_EQ(r.comparison->current.words(), c.currentWords);
    EXPECT_EQ(r.comparison->previous.words(), c.previousWords);
  }
  // Began today: no own-start comparison, so the period comparison stands.
  const InsightsReport today = calculate({event(daysBack(0, 9), 3)}, InsightsRange::week);
  ASSERT_TRUE(today.comparison);
  EXPECT_EQ(today.comparison->kind, InsightsComparison::Kind::previousPeriod);
  // Today's start is passed for both days, which describes a history of one day, and one day
  // cannot be split into halves.
  EXPECT_FALSE(ownStartComparison({}, calendar.startOfDay(now.toMSecsSinceEpoch()).value(),
                                  calendar.startOfDay(now.toMSecsSinceEpoch()).value(), now.toMSecsSinceEpoch(),
                                  calendar));
}

// Both ends are included, and the days come out in ascending order as local midnights.
std::vector<qint64> dayRun(const InsightCalendar& calendar, QDate first, QDate last) {
  std::vector<qint64> days;
  for (QDate d = first; d <= last; d = d.addDays(1)) days.push_back(local(d).toMSecsSinceEpoch());
  (void)calendar;
  return days;
}

std::vector<qint64> lengths(const std::vector<InsightsBucket>& buckets) {
  std::vector<qint64> result;
  // A bucket's end is the start of its last day, not the midnight after it, so a bucket of one day
  // has equal ends and needs the added 1.
  for (const InsightsBucket& b : buckets) result.push_back(b.start.daysTo(b.end) + 1);
  return result;
}

// Weeks are counted back from the last day, so a remainder makes the first bucket short: 41 days
// give 6 and then five sevens, and 90 give 6 and then twelve. Months follow the calendar instead,
// so 15 March to 20 April splits into 17 and 20 days. No days give no buckets.
TEST_F(InsightsReportTest, BucketsSplitTheWindowByDayWeekOrMonth) {
  struct Case {
    const char* what;
    std::vector<qint64> days;
    InsightsBucketSize size;
    std::vector<qint64> lengths;
  } cases[] = {
      {"8 days by week", dayRun(calendar, todayDate.addDays(-7), todayDate), InsightsBucketSize::week, {1, 7}},
      {"41 days by week", dayRun(calendar, todayDate.addDays(-40), todayDate), InsightsBucketSize::week,
       {6, 7, 7, 7, 7, 7}},
      {"90 days by week", dayRun(calendar, todayDate.addDays(-89), todayDate), InsightsBucketSize::week,
       {6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"15 March to 20 April by month", dayRun(calendar, QDate(2024, 3, 15), QDate(2024, 4, 20)),
       InsightsBucketSize::month, {17, 20}},
      {"7 days by day", dayRun(calendar, todayDate.addDays(-6), todayDate), InsightsBucketSize::day,
       {1, 1, 1, 1, 1, 1, 1}},
      {"no days", {}, InsightsBucketSize::week, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The totals are left empty because only the boundaries are under test.
    const auto buckets = makeBuckets(c.days, c.size, {}, calendar, now.toMSecsSinceEpoch(), std::nullopt);
    EXPECT_EQ(lengths(buckets), c.lengths);
    if (!buckets.empty()) {
      EXPECT_EQ(buckets.back().end.toMSecsSinceEpoch(), c.days.back());
    }
  }
  const auto months = makeBuckets(dayRun(calendar, QDate(2024, 3, 15), QDate(2024, 4, 20)),
                                  InsightsBucketSize::month, {}, calendar, now.toMSecsSinceEpoch(), std::nullopt);
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0].end, local(QDate(2024, 3, 31)));
  EXPECT_EQ(months[1].start, local(QDate(2024, 4, 1)));
}

// The three fixed ranges keep their length even when the history is younger. All time reaches back
// to the first event with both ends counted, so 40 days back gives 41 days, but it does not shrink
// below 30. The bucket size grows with the length: 30 days are shown by day, 41 by week and 201 by
// month.
TEST_F(InsightsReportTest, TheRangeSetsTheDayCountAndBucketSize) {
  struct Case {
    const char* what;
    InsightsRange range;
    std::optional<int> firstDaysBack;
    qint64 dayCount;
    InsightsBucketSize size;
    std::size_t buckets;
  } cases[] = {
      {"week", InsightsRange::week, 3, 7, InsightsBucketSize::day, 7},
      {"month", InsightsRange::month, 3, 30, InsightsBucketSize::day, 30},
      {"quarter", InsightsRange::quarter, 3, 90, InsightsBucketSize::week, 13},
      {"all time, no events", InsightsRange::allTime, std::nullopt, 30, InsightsBucketSize::day, 30},
      {"all time, 10 days", InsightsRange::allTime, 10, 30, InsightsBucketSize::day, 30},
      {"all time, 40 days", InsightsRange::allTime, 40, 41, InsightsBucketSize::week, 6},
      // 23 September to 10 April
      {"all time, 200 days", InsightsRange::allTime, 200, 201, InsightsBucketSize::month, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DictationInsightEvent> events;
    if (c.firstDaysBack) events.push_back(event(daysBack(*c.firstDaysBack), 5));
    const InsightsReport r = calculate(events, c.range);
    EXPECT_EQ(r.dayCount, c.dayCount);
    EXPECT_EQ(r.bucketSize, c.size);
    EXPECT_EQ(r.buckets.size(), c.buckets);
    // The last bucket ends today whatever the range, so a partial week is found at the old end.
    EXPECT_EQ(r.buckets.back().end, local(todayDate));
  }
}

// Windows of `span` days before the current one (which starts at `start`), newest first.
TotalsByDay windowWords(qint64 start, int span, std::initializer_list<qint64> words, const InsightCalendar& calendar) {
  TotalsByDay totals;
  qint64 end = start;
  for (const qint64 w : words) {
    // Stepping back first puts the words on the first day of an earlier window, not in the current
    // one.
    end = calendar.addingDays(end, -span).value();
    // A window of 0 words gets no entry, just as days without dictations have none.
    if (w > 0) totals[end].add(event(QDateTime::fromMSecsSinceEpoch(end), w));
  }
  return totals;
}

// The walk goes from the newest earlier window to older ones while the current words are higher.
// With 500 against 320, 0 and 610 it stops at 610, and the claim names that window's start, 14
// March. Reaching the start of the history makes it the best ever, but a single earlier window is
// too little for that claim. An equal window stops the walk like a higher one, and an empty window
// alone does not count as beaten.
TEST_F(InsightsReportTest, TheStandingWalksBackWindowByWindow) {
  const qint64 start = local(todayDate.addDays(-6)).toMSecsSinceEpoch();
  // The current window starts 6 days back, so each earlier one starts another 7 days before it.
  const auto windowStart = [&](int back) { return local(todayDate.addDays(-6 - 7 * back)); };
  struct Case {
    const char* what;
    qint64 words;
    std::initializer_list<qint64> earlier;
    std::optional<InsightsStanding> expected;
  } cases[] = {
      {"320, 0, 610: best since the 610 window", 500, {320, 0, 610}, InsightsStanding::bestSinceDay(windowStart(3))},
      {"320, 410 then the start: best ever", 500, {320, 410}, InsightsStanding::bestEverStanding()},
      {"only 320 before: no claim", 500, {320}, std::nullopt},
      {"0 then 700: nothing beaten", 500, {0, 700}, std::nullopt},
      {"a tie directly before stops the walk", 500, {500, 100}, std::nullopt},
      {"a tie after one beaten window", 500, {320, 500}, InsightsStanding::bestSinceDay(windowStart(2))},
      {"no words now", 0, {320, 410}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TotalsByDay totals = windowWords(start, 7, c.earlier, calendar);
    // The history begins at the oldest window that has words, or has no first day when there are
    // none.
    const std::optional<qint64> firstDay = totals.empty() ? std::nullopt : std::optional(totals.begin()->first);
    EXPECT_EQ(standing(c.words, start, 7, firstDay, totals, calendar), c.expected);
  }
  EXPECT_FALSE(standing(500, start, 7, std::nullopt, {}, calendar)) << "no history";
  // All time takes in the whole history, so no earlier window is left to compare with.
  EXPECT_FALSE(calculate({event(daysBack(1), 50), event(daysBack(20), 10), event(daysBack(10), 10)},
                         InsightsRange::allTime)
                   .standing);
}

// An empty history still yields a full chart of 30 buckets and every day of the month, so a view
// has something to draw. Figures that would need at least one event, such as the baseline, the
// comparison and the busiest hour, are unset instead of zero.
TEST_F(InsightsReportTest, TheEmptyReport) {
  const InsightsReport r = calculate({}, InsightsRange::month);
  EXPECT_EQ(r.dayCount, 30);
  EXPECT_EQ(r.buckets.size(), 30u);
  EXPECT_EQ(r.current, InsightsTotals{});
  EXPECT_FALSE(r.previous);
  EXPECT_FALSE(r.comparison);
  EXPECT_FALSE(r.baseline);
  EXPECT_TRUE(r.applications.empty());
  EXPECT_TRUE(r.categories.empty());
  EXPECT_EQ(r.month.size(), 30u) << "every day of April";
  EXPECT_FALSE(r.busiestWeekday);
  EXPECT_FALSE(r.busiestHour);
  EXPECT_EQ(r.weekdayHourWords, (decltype(r.weekdayHourWords){}));
  EXPECT_EQ(r.records, InsightsRecords{});
  EXPECT_FALSE(r.standing);
  EXPECT_EQ(r.allTimeWords, 0);
  EXPECT_EQ(r.recentWordsPerDay, 0);
  EXPECT_EQ(r.currentStreakDays, 0);
  EXPECT_FALSE(r.hasCompleteCoverage);
  EXPECT_EQ(InsightsReport::empty().dayCount, 30);
  EXPECT_EQ(InsightsReport::empty().range, InsightsRange::month);
}

// An event counts only when it lies before now, has a valid start and has no negative word count.
// The word counts 1, 2, 4 and 8 give each combination its own sum, so 10 proves that just the
// epoch and the event 40 days back were taken.
TEST_F(InsightsReportTest, WhichEventsCount) {
  const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  DictationInsightEvent negative = event(daysBack(1), 7);
  negative.wordCount = -1;
  const InsightsReport r = calculate({event(now, 1), event(epoch, 2), event(QDateTime(), 4), negative, event(daysBack(40), 8)},
                                     InsightsRange::week);
  EXPECT_EQ(r.allTimeWords, 2 + 8) << "at now and malformed events are left out; the epoch counts";
  EXPECT_EQ(r.current.sessions(), 0) << "events before the window count only in the all-time figures";
  EXPECT_EQ(calculate({event(daysBack(1), 3)}, InsightsRange::week, now.addSecs(60)).hasCompleteCoverage, false)
      << "a coverage start after now is none";
  // Coverage from 8 days back precedes the week's first day, 6 days back, so the whole window is
  // covered.
  EXPECT_TRUE(calculate({event(daysBack(1), 3)}, InsightsRange::week, daysBack(8)).hasCompleteCoverage);
}

// The expected savings fit typing at 40 words a minute: 100 words would take 150 seconds to type,
// less the 60 spoken, which saves 90. For 20 words the typing time is 30 seconds, and the negative
// difference becomes 0. Without a known duration both speed and savings are unset, while the fixes
// per 100 words need no duration and remain.
TEST_F(InsightsReportTest, TotalsDeriveSpeedFixesAndTimeSaved) {
  struct Case {
    const char* what;
    qint64 words;
    double seconds;
    qint64 corrections;
    std::optional<double> wordsPerMinute;
    std::optional<double> secondsSaved;
    std::optional<double> fixesPer100Words;
  } cases[] = {
      {"100 words in a minute", 100, 60, 0, 100, 90, 0},
      {"20 words in a minute saves nothing", 20, 60, 0, 20, 0, 0},
      {"3 fixes over 150 words", 150, 60, 3, 150, 165, 2},
      {"an unknown duration", 10, 0, 0, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InsightsTotals t;
    DictationInsightEvent e = event(daysBack(1), c.words, c.seconds);
    e.correctionCount = c.corrections;
    t.add(e);
    EXPECT_EQ(t.wordsPerMinute(), c.wordsPerMinute);
    EXPECT_EQ(t.secondsSaved(), c.secondsSaved);
    EXPECT_EQ(t.fixesPer100Words(), c.fixesPer100Words);
  }
  InsightsTotals zero;
  // As a metric, a total without events reads 0 throughout, although the ratios asked for directly
  // below are unset for lack of a divisor.
  for (const InsightsMetric metric : InsightsMetrics::allCases) EXPECT_EQ(zero.value(metric), 0.0);
  EXPECT_FALSE(zero.wordsPerMinute());
  EXPECT_FALSE(zero.fixesPer100Words());
  EXPECT_FALSE(zero.secondsSaved());
  // One event lacks its corrections and the other its duration, so both sums are withheld. The
  // speed survives, because it uses only the timed event: 10 words in 10 seconds is 60 a minute.
  InsightsTotals mixed;
  DictationInsightEvent legacy = event(daysBack(1), 10);
  legacy.metricsVersion = 0;
  mixed.add(legacy);
  mixed.add(event(daysBack(1), 10, 0));
  EXPECT_FALSE(mixed.fixes());
  EXPECT_FALSE(mixed.value(InsightsMetric::fixes));
  EXPECT_FALSE(mixed.value(InsightsMetric::minutes));
  EXPECT_EQ(mixed.uncountedFixDictations(), 1);
  EXPECT_EQ(mixed.unknownDurationCount(), 1);
  EXPECT_EQ(mixed.wordsPerMinute(), 60.0);
}

// Events are grouped by identifier, and the first name that is not blank stands, so Mail keeps its
// place although Aardvark sorts before it. Without such a name the identifier is shown.
TEST_F(InsightsReportTest, ApplicationsAreNamedByTheirFirstNonBlankName) {
  const auto to = [](qint64 words, QString bundle, std::optional<QString> name) {
    DictationInsightEvent e = event(daysBack(1), words);
    e.targetBundleID = std::move(bundle);
    e.targetAppName = std::move(name);
    return e;
  };
  const InsightsReport r = calculate({to(5, "mail", std::nullopt), to(5, "mail", QStringLiteral(" ")),
                                      to(5, "mail", QStringLiteral("Mail")), to(5, "mail", QStringLiteral("Aardvark")),
                                      to(20, "code", std::nullopt), to(20, "Browser", QStringLiteral("")),
                                      event(daysBack(1), 100)},
                                     InsightsRange::week);
  ASSERT_EQ(r.applications.size(), 3u) << "events without an identifier are no application";
  // All three have 20 words, so the shown name breaks the tie, capitals first: Browser, Mail,
  // code. Ordering by identifier would put code ahead of mail.
  EXPECT_EQ(r.applications[0], (ApplicationInsight{"Browser", "Browser", 1, 20}));
  EXPECT_EQ(r.applications[1], (ApplicationInsight{"mail", "Mail", 4, 20}));
  EXPECT_EQ(r.applications[2], (ApplicationInsight{"code", "code", 1, 20}));
}

TEST_F(InsightsReportTest, BusiestWeekdayAndHourAndTheGrid) {
  // 8 April 2024 is a Monday, 5 April a Friday.
  const InsightsReport r = calculate({event(local(QDate(2024, 4, 8), 23, 30), 10),
                                      event(local(QDate(2024, 4, 9), 0, 15), 10),
                                      event(local(QDate(2024, 4, 5), 12), 10)},
                                     InsightsRange::week);
  // Hours 23, 0 and 12 hold 10 words each, yet 23 is expected; taking the first hour with the
  // highest count of its own would give 0.
  EXPECT_EQ(r.busiestHour, 23);
  EXPECT_EQ(r.busiestWeekday, 2) << "Monday and Friday tie; Tuesday has 10 as well but Monday is first";
  // Rows count from Sunday as 0 and each column spans two hours, so Monday 23:30 lands in row 1,
  // column 11, and Friday noon in row 5, column 6.
  EXPECT_EQ(r.weekdayHourWords[1][11], 10);
  EXPECT_EQ(r.weekdayHourWords[2][0], 10);
  EXPECT_EQ(r.weekdayHourWords[5][6], 10);
}

// Records draw on the whole history although the range is a week. The event without a known
// duration still makes the best day with its 5000 words, but it cannot be the longest or fastest
// dictation. The 19 words in 1 second would come to 1140 a minute and are kept out, leaving 20
// words in 10 seconds, or 120.
TEST_F(InsightsReportTest, RecordsOfTheWholeHistory) {
  DictationInsightEvent unknown = event(daysBack(50), 5000, -1);
  const InsightsReport r = calculate({event(daysBack(40, 9), 20, 10), event(daysBack(30, 9), 30, 30), unknown,
                                      event(daysBack(20, 9), 19, 1), event(daysBack(10, 9), 30, 30)},
                                     InsightsRange::week);
  ASSERT_TRUE(r.records.bestDay);
  EXPECT_EQ(r.records.bestDay->date, local(todayDate.addDays(-50)));
  ASSERT_TRUE(r.records.longestDictation);
  EXPECT_EQ(r.records.longestDictation->startedAt, daysBack(30, 9)) << "a tie goes to the earlier start";
  ASSERT_TRUE(r.records.fastestDictation);
  EXPECT_EQ(r.records.fastestDictation->startedAt, daysBack(40, 9)) << "10 s and 20 words count; 19 words do not";
  EXPECT_EQ(r.records.fastestDictation->wordsPerMinute, 120);
}

TEST(InsightsRangeTest, NamesLabelsAndDayCounts) {
  for (const InsightsRange range : InsightsRanges::allCases) EXPECT_EQ(insightsRangeFromString(toString(range)), range);
  EXPECT_FALSE(insightsRangeFromString(QStringLiteral("year")));
  EXPECT_EQ(label(InsightsRange::week), QStringLiteral("7D"));
  EXPECT_EQ(label(InsightsRange::allTime), QStringLiteral("All time"));
  EXPECT_EQ(dayCount(InsightsRange::quarter), 90);
  // All time has no fixed length; the report works it out from the first event.
  EXPECT_FALSE(dayCount(InsightsRange::allTime));
  EXPECT_EQ(unit(InsightsMetric::minutes), QStringLiteral("min"));
  EXPECT_EQ(title(InsightsMetric::sessions), QStringLiteral("Sessions"));
  EXPECT_EQ(insightsMetricFromString(QStringLiteral("fixes")), InsightsMetric::fixes);
}

// The window of 30 days starts on 20 February, and the all-time range gives the same one because
// its 11 days of history are extended to 30. Stepping back in units of 24 hours from midnight on
// 20 March would put the buckets from 10 March and earlier at 23:00 the evening before.
TEST(InsightsReportCalendarTest, WindowDaysAreMidnightsAcrossAClockChange) {
  const QTimeZone newYork("America/New_York");
  const InsightCalendar calendar(newYork);
  // The clocks went forward on 10 March 2024: the window holds a 23-hour day.
  const QDateTime now(QDate(2024, 3, 20), QTime(9, 0), newYork);
  for (const InsightsRange range : {InsightsRange::month, InsightsRange::allTime}) {
    const InsightsReport r = InsightsReport::calculate(
        {event(QDateTime(QDate(2024, 3, 10), QTime(12, 0), newYork), 5)}, range, now, calendar, std::nullopt);
    // The size must be right before the loop and the fixed index 19 below read the buckets.
    ASSERT_EQ(r.buckets.size(), 30u);
    for (std::size_t i = 0; i < r.buckets.size(); ++i) {
      EXPECT_EQ(r.buckets[i].start, QDateTime(QDate(2024, 2, 20).addDays(qint64(i)), QTime(0, 0), newYork)) << i;
    }
    EXPECT_EQ(r.buckets[19].totals.words(), 5) << "10 March";
  }
}

}  // namespace
}  // namespace pellumar::storage
