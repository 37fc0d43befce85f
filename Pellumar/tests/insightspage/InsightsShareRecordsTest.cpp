/*
 * Checks how an InsightsReport is turned into the figures and texts of a share card, and how the
 * usage chart names the days of its buckets. Reports are built by hand: wordTotals gives totals,
 * day wraps them in a bucket, and week assembles a full report that tests then alter. The
 * functions that write dates take the zone and the locale as arguments, so a bucket's midnight
 * must be made in the same zone that is passed in, or the expected dates could slip by a day.
 */
#include <gtest/gtest.h>

#include <limits>

#include "screens/insightspage/InsightsShareRecords.h"
#include "screens/insightspage/InsightsUsageCard.h"
#include "insightspage/InsightsTotalsFixture.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using storage::ApplicationInsight;
using storage::InsightsBucket;
using storage::InsightsBucketSize;
using storage::InsightsComparison;
using storage::InsightsRange;
using storage::InsightsReport;
using storage::InsightsTotals;

using testing::english;

// Without a duration unless one is given.
InsightsTotals wordTotals(qint64 words, double seconds = -1, qint64 count = 1) {
  // The default of -1 is below zero, which the fixture records as an unknown duration and not as
  // zero seconds.
  return insightstest::totals(words, seconds, count);
}

// Midnight here is in the machine's own zone, which is why the tests that use these buckets pass
// the system time zone to the date functions.
InsightsBucket day(QDate date, qint64 words) {
  const QDateTime start(date, QTime(0, 0));
  return {start, start, wordTotals(words), true};
}

// A week of daily buckets from 3 March 2026, seven applications, a comparison.
InsightsReport week() {
  InsightsReport r;
  r.range = InsightsRange::week;
  r.bucketSize = InsightsBucketSize::day;
  for (int i = 0; i < 7; ++i) r.buckets.push_back(day(QDate(2026, 3, 3).addDays(i), 100 * i));
  // 2100 is the sum of the buckets, 0 + 100 + ... + 600. Over 600 seconds, ten minutes, that makes
  // 210 words a minute.
  r.current = wordTotals(2100, 600, 14);
  r.hasCompleteCoverage = true;
  // The comparison carries totals of its own, 15 against 10, far from the 2100 above, so a percent
  // taken from the wrong pair would not come to 50.
  r.comparison = InsightsComparison{wordTotals(15), wordTotals(10), 7, InsightsComparison::Kind::previousPeriod};
  for (int i = 0; i < 7; ++i) {
    r.applications.push_back({QStringLiteral("app.%1").arg(i), QStringLiteral("App %1").arg(i), 1, 700 - 100 * i});
  }
  r.currentStreakDays = 4;
  r.longestStreakDays = 9;
  return r;
}

TEST(InsightsShareRecordsTest, ChangeInWordsRoundsAwayFromZeroBelowTheLimit) {
  using InsightsShareRecords::wordsChangePercent;
  // 7 against 8 is -12.5 percent and becomes -13. The limit lies above 899900 percent, while 10001
  // against 1 is exactly 1000000 and already gives none. The largest qint64 is among the cases
  // because multiplying it by 100 would overflow the type.
  const struct {
    qint64 current, previous;
    std::optional<qint64> percent;
  } cases[] = {{15, 10, 50},          {4, 3, 33},          {7, 8, -13},          {300, 0, std::nullopt},
               {900000, 100, 899900}, {10001, 1, std::nullopt}, {40000, 3, std::nullopt}, {0, 5, -100},
               {std::numeric_limits<qint64>::max(), 1, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(wordsChangePercent(c.current, c.previous), c.percent) << c.current << " vs " << c.previous;
  }
}

TEST(InsightsShareRecordsTest, RecordsCarryTheReportsFigures) {
  const InsightsReport r = week();
  EXPECT_EQ(InsightsShareRecords::shareSummary(r), ShareCardSummary(2100, 210, 4, 7));
  const ShareCardDetails details = InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english);
  EXPECT_EQ(details.rangeTitle, QStringLiteral("Last 7 days"));
  EXPECT_EQ(details.dateSpan, QStringLiteral("Mar 3 \u2013 Mar 9"));
  EXPECT_EQ(details.longestStreakDays, 9);
  EXPECT_EQ(details.dictationCount, 14);
  EXPECT_TRUE(details.wordsPerMinuteAvailable);
  EXPECT_EQ(details.wordsChangePercent, 50);
  EXPECT_EQ(details.comparisonLabel, QStringLiteral("previous 7 days"));
  // Five of the seven applications are kept, and the fifth has 700 - 400 = 300 words. ASSERT stops
  // the test here, since the next check would index past the end of a shorter list.
  ASSERT_EQ(details.topApps.size(), 5u);
  EXPECT_EQ(details.topApps[4], (ShareCardApp{QStringLiteral("app.4"), QStringLiteral("App 4"), 300}));
  ASSERT_EQ(details.chart.points.size(), 7u);
  EXPECT_EQ(details.chart.points[6].words, 600);
  EXPECT_EQ(details.chart.points[6].start, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
  EXPECT_EQ(details.chart.interval, ShareCardChartData::Interval::day);
  EXPECT_TRUE(details.chart.hasCompleteCoverage);
}

TEST(InsightsShareRecordsTest, AbsentAndUnusableFiguresBecomeNoneOrZero) {
  InsightsReport r = week();
  // 142.5 words a minute rounds half away from zero.
  r.current = wordTotals(285, 120);
  EXPECT_EQ(InsightsShareRecords::shareSummary(r).weightedWordsPerMinute, 143);
  // Without a known duration there is no speed; a speed that is not finite is none either.
  r.current = wordTotals(285);
  EXPECT_EQ(InsightsShareRecords::shareSummary(r).weightedWordsPerMinute, 0);
  EXPECT_FALSE(InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english).wordsPerMinuteAvailable);
  // So short a duration is known, yet 285 words over it give a speed beyond what a double can
  // hold, which becomes infinite. The ASSERT below confirms that a value is present, so the zero
  // comes from its not being finite.
  r.current = wordTotals(285, 1e-320);
  ASSERT_TRUE(r.current.wordsPerMinute());
  EXPECT_EQ(InsightsShareRecords::shareSummary(r).weightedWordsPerMinute, 0);
  EXPECT_FALSE(InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english).wordsPerMinuteAvailable);

  // An earlier span without words: no percent, still a label.
  r.comparison = InsightsComparison{wordTotals(300), wordTotals(0), 1, InsightsComparison::Kind::ownStart};
  auto details = InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english);
  EXPECT_EQ(details.wordsChangePercent, std::nullopt);
  EXPECT_EQ(details.comparisonLabel, QStringLiteral("your first 1 days"));
  // The kind picks the phrase and the day count fills in its number. The totals stay the same, so
  // the new label comes from these two fields alone.
  r.comparison->kind = InsightsComparison::Kind::cumulative;
  r.comparison->dayCount = 30;
  EXPECT_EQ(InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english).comparisonLabel, QStringLiteral("30 days ago"));

  // No dictation, no periods, no comparison.
  InsightsReport none;
  // Range and streak are set and the rest keeps its defaults; the streak must reach the summary
  // even with no words beside it.
  none.range = InsightsRange::month;
  none.currentStreakDays = 2;
  EXPECT_EQ(InsightsShareRecords::shareSummary(none), ShareCardSummary(0, 0, 2, 0));
  details = InsightsShareRecords::shareDetails(none, QTimeZone::systemTimeZone(), english);
  EXPECT_EQ(details.dateSpan, std::nullopt);
  EXPECT_EQ(details.comparisonLabel, std::nullopt);
  EXPECT_EQ(details.wordsChangePercent, std::nullopt);
  EXPECT_TRUE(details.topApps.empty());
  EXPECT_TRUE(details.chart.points.empty());
}

TEST(InsightsShareRecordsTest, AllTimeSpanNamesTheFirstMonthAndBucketsKeepTheirSize) {
  InsightsReport r;
  r.range = InsightsRange::allTime;
  r.bucketSize = InsightsBucketSize::month;
  r.buckets = {day(QDate(2025, 3, 1), 10), day(QDate(2025, 4, 1), 20)};
  // All time names the month of the first bucket and gives no end date, whatever the last bucket
  // is.
  EXPECT_EQ(InsightsShareRecords::shareDateSpan(r, QTimeZone::systemTimeZone(), english), QStringLiteral("Since Mar 2025"));
  EXPECT_EQ(InsightsShareRecords::shareChartData(r).interval, ShareCardChartData::Interval::month);
  r.bucketSize = InsightsBucketSize::week;
  EXPECT_EQ(InsightsShareRecords::shareChartData(r).interval, ShareCardChartData::Interval::week);
  EXPECT_EQ(InsightsShareRecords::shareDetails(r, QTimeZone::systemTimeZone(), english).rangeTitle, QStringLiteral("All time"));
  // A bucket's end is the start of its last day: the span names both ends, included.
  r.range = InsightsRange::month;
  // The two dates span 30 days with both ends counted: 21 from 8 to 28 February and 9 in March.
  // The last day is printed as it stands, with none added or taken off.
  r.buckets = {day(QDate(2026, 2, 8), 1), day(QDate(2026, 3, 9), 2)};
  EXPECT_EQ(InsightsShareRecords::shareDateSpan(r, QTimeZone::systemTimeZone(), english), QStringLiteral("Feb 8 \u2013 Mar 9"));
}


// The report's buckets start at the midnights of the zone it counted days in, kept as instants:
// east of UTC that midnight is the evening before in UTC, west of it the same day. The share card
// and the usage chart name the zone's days.
TEST(InsightsShareRecordsTest, DatesAreTheDaysOfTheReportsZoneNotOfUtc) {
  struct Case {
    const char* zone;
    const char* span;
    const char* axis;
    const char* tooltip;
  };
  // Tokyo is nine hours ahead, so its midnight of 3 March is 2 March 15:00 in UTC and would read
  // as Mar 2 there. Los Angeles changes its clocks on 8 March 2026: the first midnight is 08:00
  // UTC and the last 07:00, so a fixed offset of eight hours would turn 9 March into 23:00 on 8
  // March.
  for (const Case& c : {Case{"Asia/Tokyo", "Mar 3 \u2013 Mar 9", "Mar 3", "Tue, Mar 3"},
                        Case{"Europe/Berlin", "Mar 3 \u2013 Mar 9", "Mar 3", "Tue, Mar 3"},
                        Case{"America/Los_Angeles", "Mar 3 \u2013 Mar 9", "Mar 3", "Tue, Mar 3"}}) {
    SCOPED_TRACE(c.zone);
    const QTimeZone zone(c.zone);
    // A zone that the system's time zone data lacks is invalid, and the dates checked below would
    // mean nothing.
    ASSERT_TRUE(zone.isValid());
    const auto midnight = [&zone](QDate date) { return QDateTime(date, QTime(0, 0), zone).toUTC(); };
    InsightsReport r;
    r.range = InsightsRange::week;
    r.bucketSize = InsightsBucketSize::day;
    r.buckets = {{midnight(QDate(2026, 3, 3)), midnight(QDate(2026, 3, 3)), wordTotals(5), true},
                 {midnight(QDate(2026, 3, 9)), midnight(QDate(2026, 3, 9)), wordTotals(7), true}};
    EXPECT_EQ(InsightsShareRecords::shareDateSpan(r, zone, english), QString::fromUtf8(c.span));
    EXPECT_EQ(InsightsUsageCard::axisDate(r.buckets[0], nullptr, r.bucketSize, zone, english), QString::fromUtf8(c.axis));
    EXPECT_EQ(InsightsUsageCard::tooltipDate(r.buckets[0], r.bucketSize, zone, english), QString::fromUtf8(c.tooltip));
  }
}

}  // namespace
}  // namespace pellumar::app
