/*
 * Checks the figures, captions, spoken strings and trend series that the metric cards and the
 * usage card derive from a hand-built InsightsReport. Each test sets the report fields its rule
 * depends on, calls the card functions and compares the result with exact English strings. The
 * helper day wraps totals in a one-date bucket, and value flattens a card's figure to plain text.
 * Several tests change one report in steps, so the order of the assignments decides what the later
 * expectations see.
 */
#include <gtest/gtest.h>

#include "screens/insightspage/InsightsMetricCards.h"
#include "insightspage/InsightsTotalsFixture.h"
#include "screens/insightspage/InsightsUsageCard.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using storage::InsightsBaseline;
using storage::InsightsBucket;
using storage::InsightsBucketSize;
using storage::InsightsComparison;
using storage::InsightsMetric;
using storage::InsightsRange;
using storage::InsightsReport;
using storage::InsightsTotals;

using testing::english;

using insightstest::totals;

InsightsBucket day(int dayOfMonth, InsightsTotals t) {
  // The time is in the system's local zone, the same zone the usage card tests pass in. With
  // another zone, midnight could fall on the neighbouring date and the expected day labels would
  // no longer match.
  const QDateTime start(QDate(2026, 3, dayOfMonth), QTime(0, 0));
  return {start, start, t, true};
}

// Joins figure and unit into one string, so an expectation such as "123 WPM" covers both.
QString value(const InsightsMetricCards::Card& card) { return InsightsFormats::plainText(card.value); }

TEST(InsightsMetricCardsTest, FiguresAreCompactGroupedOrADashWithItsCaption) {
  InsightsReport r;
  r.range = InsightsRange::week;
  r.dayCount = 7;
  // No comparison is set, so even a full baseline leaves the words card with the "Nothing to
  // compare" caption checked below.
  r.baseline = InsightsBaseline::full;
  r.current = totals(1234, 600, 12345);
  const auto cards = InsightsMetricCards::cards(r, english);
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(value(cards[0]), QStringLiteral("1.23K"));
  EXPECT_EQ(cards[0].spokenValue, QStringLiteral("1,234 words"));
  EXPECT_EQ(value(cards[3]), QStringLiteral("12,345")) << "dictations are never compact";
  EXPECT_EQ(cards[0].caption, QStringLiteral("Nothing to compare in the previous 7 days"));
  // 1234 words at 40 a minute take 1851 s to type, 600 s to dictate.
  EXPECT_EQ(value(cards[1]), QStringLiteral("21M"));
  EXPECT_EQ(cards[1].spokenValue, QStringLiteral("21 minutes saved"));
  // 1234 words in 600 s, or 10 minutes, is 123.4 a minute, shown as 123.
  EXPECT_EQ(value(cards[2]), QStringLiteral("123 WPM"));

  // A duration of -1 stands for an unknown one. Speed and time saved then have no figure, but the
  // WPM unit stays beside the dash.
  r.current = totals(500, -1, 3);
  const auto untimed = InsightsMetricCards::cards(r, english);
  EXPECT_EQ(value(untimed[1]), QStringLiteral("\u2014"));
  EXPECT_EQ(untimed[1].spokenValue, QStringLiteral("Time saved unavailable"));
  EXPECT_EQ(untimed[1].caption, QStringLiteral("No timed dictations in this range"));
  EXPECT_EQ(value(untimed[2]), QStringLiteral("\u2014 WPM"));
  EXPECT_EQ(untimed[2].spokenValue, QStringLiteral("Words per minute unavailable"));
  EXPECT_EQ(untimed[2].caption, QStringLiteral("No timed dictations in this range"));

  // One dictation without a duration beside timed ones: the speed says where it comes from.
  r.current = totals(175, 120, 2);
  r.current.totals.unknownDurationCount = 1;
  const auto partly = InsightsMetricCards::speedCard(r, english);
  // 175 words in 120 s is 87.5 a minute, which rounds up to 88.
  EXPECT_EQ(value(partly), QStringLiteral("88 WPM"));
  EXPECT_EQ(partly.caption, QStringLiteral("From known recording time only"));
  EXPECT_EQ(partly.spokenValue, QStringLiteral("88 words per minute from known recording time"));
}

TEST(InsightsMetricCardsTest, TheRangeCaptionFollowsTheBaseline) {
  InsightsReport r;
  r.dayCount = 30;
  // The baseline is still unset here, which is what selects the saved-history caption; dayCount
  // plays no part in it.
  EXPECT_EQ(InsightsMetricCards::rangeCaption(r), QStringLiteral("Across saved history"));
  r.baseline = InsightsBaseline::firstPeriod;
  EXPECT_EQ(InsightsMetricCards::rangeCaption(r), QStringLiteral("Your first 30 days"));
  r.baseline = InsightsBaseline::partialPrevious;
  EXPECT_EQ(InsightsMetricCards::rangeCaption(r), QStringLiteral("Nothing to compare in the previous 30 days"));
}

TEST(InsightsMetricCardsTest, TheChangeLineShowsThePillNoChangeOrTheCaptionAndIsSpoken) {
  InsightsReport r;
  r.range = InsightsRange::week;
  r.dayCount = 7;
  r.baseline = InsightsBaseline::full;
  // Captures the report by reference, so a baseline assigned between calls takes effect in the
  // next card. A previous value of 0 also gets a dictation count of 0, which makes that period
  // truly empty rather than one with wordless dictations.
  const auto withPrevious = [&r](qint64 previous, qint64 current) {
    r.current = totals(current, 60);
    r.comparison = InsightsComparison{totals(current, 60), totals(previous, 60, previous > 0 ? 1 : 0), 7,
                                      InsightsComparison::Kind::previousPeriod};
    return InsightsMetricCards::wordsCard(r, english);
  };
  using Line = InsightsMetricCards::Card::ChangeLine;
  const auto rise = withPrevious(100, 112);
  EXPECT_EQ(rise.changeLine(), Line::pill);
  // (112 - 100) / 100 gives the 12%. The pill text carries no sign, so the direction lies in the
  // first two fields.
  EXPECT_EQ(rise.pill(), (InsightsDeltaPill::Look{"up", "arrow.up.right", "12%"}));
  EXPECT_EQ(rise.accessibleValue(), QStringLiteral("112 words, up 12 percent vs previous 7 days"));
  const auto fall = withPrevious(100, 88);
  EXPECT_EQ(fall.accessibleValue(), QStringLiteral("88 words, down 12 percent vs previous 7 days"));
  const auto flat = withPrevious(100, 100);
  EXPECT_EQ(flat.changeLine(), Line::noChange);
  EXPECT_EQ(flat.changeLineText(), QStringLiteral("No change vs previous 7 days"));
  EXPECT_EQ(flat.spokenChange(), QStringLiteral("no change vs previous 7 days"));
  r.baseline = InsightsBaseline::firstPeriod;
  // A rise from 0 has no percentage, so the pill says "from 0" instead. The firstPeriod baseline
  // set just before turns the spoken ending into "since you started".
  const auto fromZero = withPrevious(0, 40);
  EXPECT_EQ(fromZero.changeLine(), Line::pill);
  EXPECT_EQ(fromZero.pill().text, QStringLiteral("from 0"));
  EXPECT_EQ(fromZero.spokenChange(), QStringLiteral("up from zero since you started"));
  // With the comparison gone the card falls back to its range caption, and that caption is also
  // what gets spoken.
  r.comparison.reset();
  const auto none = InsightsMetricCards::wordsCard(r, english);
  EXPECT_EQ(none.changeLine(), Line::caption);
  EXPECT_EQ(none.spokenChange(), QStringLiteral("Your first 7 days"));
}

TEST(InsightsMetricCardsTest, TrendsKeepAbsentValuesExceptTimeSavedWhichShowsNothingSavedAsZero) {
  InsightsReport r;
  // The three days cover the cases that matter: 80 words in a known 60 s, a day with no dictation
  // at all, and 30 words with an unknown duration.
  r.buckets = {day(1, totals(80, 60)), day(2, totals(0, 0, 0)), day(3, totals(30, -1))};
  EXPECT_EQ(InsightsMetricCards::series(r, InsightsMetric::words), (InsightsSparkline::Values{80.0, 0.0, 30.0}));
  // An empty day is a known 0 minutes, while an unknown duration is absent. Mixing the two up
  // would draw missing data as no activity.
  EXPECT_EQ(InsightsMetricCards::series(r, InsightsMetric::minutes), (InsightsSparkline::Values{1.0, 0.0, std::nullopt}));
  const auto speed = InsightsMetricCards::speedCard(r, english);
  // Speed needs both words and time, so the empty day is absent here although its minutes are 0.
  // The line is joined across such gaps.
  EXPECT_EQ(speed.series, (InsightsSparkline::Values{80.0, std::nullopt, std::nullopt}));
  EXPECT_TRUE(speed.joinsGaps);
  const auto saved = InsightsMetricCards::timeSavedCard(r, english);
  // 80 words at 40 a minute take 120 s to type, less 60 s of dictation leaves 60 s saved. The
  // unknown day counts as 0, so this series has no gaps to join.
  EXPECT_EQ(saved.series, (InsightsSparkline::Values{60.0, 0.0, 0.0}));
  EXPECT_FALSE(saved.joinsGaps);
}

TEST(InsightsMetricCardsTest, TheUsageCardAveragesDatesAndSpeaksItsBuckets) {
  InsightsReport r;
  r.bucketSize = InsightsBucketSize::day;
  r.buckets = {day(3, totals(100, 30)), day(4, totals(250, -1)), day(5, totals(0, 0, 0))};
  // 350 words over three dates is 116.7, rounded to 117. The empty date counts in the divisor;
  // without it the average would be 175.
  EXPECT_EQ(InsightsUsageCard::averageLine(r, InsightsMetric::words, english), QStringLiteral("Avg 117 words per day"));
  EXPECT_EQ(InsightsUsageCard::averageLine(r, InsightsMetric::minutes, english), QStringLiteral("Avg 0 min per day"));
  // The chart has no fixes view of its own, so that metric falls back to words.
  EXPECT_EQ(InsightsUsageCard::chartMetric(InsightsMetric::fixes), InsightsMetric::words);
  EXPECT_EQ(InsightsUsageCard::tooltip(r.buckets[0], 0.4, InsightsMetric::minutes, r.bucketSize, QTimeZone::systemTimeZone(), english, false),
            QStringLiteral("Tue, Mar 3 \u00b7 <1 min"));
  // The absent value is passed as nullopt and reads "Unavailable", unlike a small known value,
  // which reads "<1 min".
  EXPECT_EQ(InsightsUsageCard::tooltip(r.buckets[1], std::nullopt, InsightsMetric::minutes, r.bucketSize, QTimeZone::systemTimeZone(), english, false),
            QStringLiteral("Wed, Mar 4 \u00b7 Unavailable"));
  EXPECT_EQ(InsightsUsageCard::spokenSummary(r, InsightsMetric::words, QTimeZone::systemTimeZone(), english),
            QStringLiteral("350 words in available buckets. Busiest recorded day: Wed, Mar 4, 250 words."));
  // Only the 30 s of March 3 are known, so both the total and the busiest day are under a minute.
  // The day without a duration is counted separately instead of being added as zero.
  EXPECT_EQ(InsightsUsageCard::spokenSummary(r, InsightsMetric::minutes, QTimeZone::systemTimeZone(), english),
            QStringLiteral("<1 min in available buckets. Busiest recorded day: Tue, Mar 3, <1 min. 1 unavailable day buckets."));
  EXPECT_EQ(InsightsUsageCard::accessibleLabel(InsightsMetric::words, InsightsBucketSize::day), QStringLiteral("Words per day"));

  InsightsBucket week = day(3, {});
  // The end date is itself part of the label, so a week from March 3 ends on March 9.
  week.end = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
  EXPECT_EQ(InsightsUsageCard::tooltipDate(week, InsightsBucketSize::week, QTimeZone::systemTimeZone(), english), QStringLiteral("Mar 3 \u2013 Mar 9"));
  // Monthly labels carry the year on the first label and on the first of each new year.
  std::vector<InsightsBucket> months;
  for (const QDate& d : {QDate(2024, 11, 1), QDate(2024, 12, 1), QDate(2025, 1, 1), QDate(2025, 2, 1)})
    months.push_back({QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(0, 0)), {}, true});
  QStringList labels;
  // Each label is given the bucket before it, and nullptr for the first. January 2025 shows its
  // year because its predecessor lies in 2024.
  for (std::size_t i = 0; i < months.size(); ++i)
    labels << InsightsUsageCard::axisDate(months[i], i > 0 ? &months[i - 1] : nullptr, InsightsBucketSize::month, QTimeZone::systemTimeZone(), english);
  EXPECT_EQ(labels, QStringList({"Nov 2024", "Dec", "Jan 2025", "Feb"}));
  EXPECT_EQ(InsightsUsageCard::tooltipDate(months[0], InsightsBucketSize::month, QTimeZone::systemTimeZone(), english), QStringLiteral("November 2024"));

  // No bucket has a known duration, so there is nothing to average and the summary says
  // unavailable. The known zero further down gives "No recorded activity" instead.
  r.buckets = {day(3, totals(0, -1)), day(4, totals(0, -1))};
  EXPECT_EQ(InsightsUsageCard::spokenSummary(r, InsightsMetric::minutes, QTimeZone::systemTimeZone(), english),
            QStringLiteral("Activity unavailable in this range. 2 unavailable day buckets."));
  EXPECT_EQ(InsightsUsageCard::averageLine(r, InsightsMetric::minutes, english), std::nullopt);
  r.buckets = {day(3, totals(0, 0, 0))};
  EXPECT_EQ(InsightsUsageCard::spokenSummary(r, InsightsMetric::words, QTimeZone::systemTimeZone(), english),
            QStringLiteral("No recorded activity in available buckets."));
}

}  // namespace
}  // namespace pellumar::app
