/*
 * Checks three activity cards: the word milestone with its chips and estimate, the four record
 * tiles, and the fixes-per-100-words figure with its pill, footnote and trend. Each is computed
 * from an InsightsReport with an English locale, apart from one percentage that is formatted in
 * German. The tests concentrate on the edges of the rules: exact thresholds, missing records,
 * unusable paces, and dictations that have no fix count.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <limits>

#include "screens/insightspage/activity/InsightsFixesCard.h"
#include "screens/insightspage/activity/InsightsMilestoneCard.h"
#include "screens/insightspage/activity/InsightsRecordsCard.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using storage::InsightsReport;

using testing::english;

// Picks the chips on one side of the milestone and keeps their order, so the expected lists also
// check the sequence.
QStringList labels(const std::vector<InsightsMilestoneCard::Chip>& chips, bool reached) {
  QStringList out;
  for (const auto& chip : chips)
    if (chip.reached == reached) out.append(chip.label);
  return out;
}

TEST(InsightsRecordsAndMilestoneTest, TheNextMilestoneClimbsTheLadderThenGoesByFiveMillion) {
  // A milestone counts as reached at its exact value: 999 words still aim at 1,000, while 1,000
  // aim at 5,000. At most the last three reached and the next two ahead appear as chips. From 10
  // million on there are no chips ahead, although next still names a goal: 12 million leads to 15,
  // and 15 itself to 20.
  const struct {
    qint64 words;
    qint64 next;
    QStringList reached;
    QStringList ahead;
  } cases[] = {
      {0, 1'000, {}, {"1K", "5K"}},
      {999, 1'000, {}, {"1K", "5K"}},
      {1'000, 5'000, {"1K"}, {"5K", "10K"}},
      {26'000, 50'000, {"5K", "10K", "25K"}, {"50K", "100K"}},
      {1'499'999, 1'500'000, {"250K", "500K", "1M"}, {"1.5M", "2M"}},
      {9'999'999, 10'000'000, {"2M", "3M", "5M"}, {"10M"}},
      {10'000'000, 15'000'000, {"3M", "5M", "10M"}, {}},
      {12'000'000, 15'000'000, {"3M", "5M", "10M"}, {}},
      {15'000'000, 20'000'000, {"3M", "5M", "10M"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InsightsMilestoneCard::next(c.words), c.next) << c.words;
    const auto chips = InsightsMilestoneCard::chips(c.words, english);
    EXPECT_EQ(labels(chips, true), c.reached) << c.words;
    EXPECT_EQ(labels(chips, false), c.ahead) << c.words;
  }
}

TEST(InsightsRecordsAndMilestoneTest, TheMilestoneCardsEstimateNeedsAPace) {
  InsightsReport r;
  r.allTimeWords = 12'000;
  r.recentWordsPerDay = 650;
  auto card = InsightsMilestoneCard::card(r, english);
  EXPECT_EQ(card.subtitle, QStringLiteral("All time \u00b7 12K words"));
  EXPECT_EQ(card.target, QStringLiteral("25K words"));
  // 12,000 of the 25,000 target is 48%, so progress is measured from zero and not from the 10,000
  // milestone already passed.
  EXPECT_EQ(card.progressText, QStringLiteral("48%"));
  // 13,000 words at 650 a day: 20 days, about 3 weeks.
  EXPECT_EQ(card.toGo, QStringLiteral("13K to go \u00b7 about 3 weeks at your pace"));
  // None of these paces can give an estimate: zero and negative never arrive, NaN fails ordinary
  // comparisons, and 13,000 divided by the smallest positive double overflows to infinity. The
  // text then stops after the distance.
  for (const double pace : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()}) {
    r.recentWordsPerDay = pace;
    EXPECT_EQ(InsightsMilestoneCard::card(r, english).toGo, QStringLiteral("13K to go")) << pace;
  }
  r.allTimeWords = 0;
  card = InsightsMilestoneCard::card(r, english);
  EXPECT_EQ(card.progressText, QStringLiteral("0%"));
  EXPECT_EQ(card.toGo, QStringLiteral("1K to go"));
  // German formatting puts a no-break space before the percent sign, so the sign has to come from
  // the locale and not be appended by hand.
  EXPECT_EQ(InsightsMilestoneCard::percent(0.424, QLocale(QLocale::German, QLocale::Germany)), QString::fromUtf8("42\u00a0%"));
  // Shares above 1 are not capped at 100%.
  EXPECT_EQ(InsightsMilestoneCard::percent(1.3, english), QStringLiteral("130%"));
}

TEST(InsightsRecordsAndMilestoneTest, RecordsShowADashAndKeepTheirUnitsUntilSet) {
  InsightsReport r;
  auto tiles = InsightsRecordsCard::tiles(r, QTimeZone::utc(), english);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[0].accessibleValue(), QStringLiteral("\u2014 words"));
  EXPECT_EQ(tiles[0].detail, QString());
  EXPECT_EQ(tiles[1].accessibleValue(), QStringLiteral("\u2014"));
  EXPECT_EQ(tiles[2].accessibleValue(), QStringLiteral("\u2014 WPM"));
  // A streak of 0 is a real value, so it is shown as a number while the three unset records show a
  // dash.
  EXPECT_EQ(tiles[3].accessibleValue(), QStringLiteral("0 days"));

  // A best day that began at midnight in Berlin, 23:00 the day before in UTC.
  const QTimeZone berlin("Europe/Berlin");
  // Stored in UTC, so the tile must convert to the zone it is given. Berlin gives "Mar 4", while
  // reading the UTC date directly would give March 3.
  r.records.bestDay = storage::InsightsRecords::Day{QDateTime(QDate(2026, 3, 4), QTime(0, 0), berlin).toUTC(), 12'345};
  // 125.4 s is two minutes and 5.4 s, shown as "2m 5s". The application is still unset, so the
  // detail is the word count alone.
  r.records.longestDictation = storage::InsightsRecords::Dictation{QDateTime(QDate(2026, 3, 1), QTime(9, 0), berlin), 125.4, 1'234, std::nullopt};
  r.records.fastestDictation = storage::InsightsRecords::Speed{QDateTime(QDate(2026, 2, 9), QTime(9, 0), berlin), 142.5};
  r.longestStreakDays = 12;
  tiles = InsightsRecordsCard::tiles(r, berlin, english);
  EXPECT_EQ(tiles[0].value, QStringLiteral("12.3K"));
  EXPECT_EQ(tiles[0].detail, QStringLiteral("Mar 4"));
  EXPECT_EQ(tiles[1].value, QStringLiteral("2m 5s"));
  EXPECT_EQ(tiles[1].detail, QStringLiteral("1,234 words"));
  EXPECT_EQ(tiles[2].value, QStringLiteral("143")) << "half away from zero";
  EXPECT_EQ(tiles[2].accessibleValue(), QStringLiteral("143 WPM Feb 9"));
  EXPECT_EQ(tiles[3].value, QStringLiteral("12"));
  // Needs the longest dictation assigned above, because the arrow reaches into the optional.
  r.records.longestDictation->applicationName = QStringLiteral("Text Editor");
  EXPECT_EQ(InsightsRecordsCard::tiles(r, berlin, english)[1].detail, QStringLiteral("1,234 words \u00b7 Text Editor"));
}

// `words` dictated words in `count` dictations with `corrections` fixes, of which `legacy`
// dictations came before fixes were counted (their words do not count towards the rate).
storage::InsightsTotals fixTotals(qint64 words, qint64 corrections, qint64 countedWords, qint64 legacy = 0) {
  storage::InsightsTotals t;
  t.totals.count = 5;
  t.totals.words = words;
  t.totals.corrections = corrections;
  // The rate divides by these words, not by all of them. With 25 fixes, 1,300 words and 1,000 of
  // them counted it is 2.5 per 100, where the full total would give 1.9.
  t.totals.countedFixWords = countedWords;
  t.totals.legacyCount = legacy;
  return t;
}

TEST(InsightsRecordsAndMilestoneTest, FixesPer100WordsWithItsChangeAndWhatItCounts) {
  const struct {
    storage::InsightsTotals current;
    std::optional<storage::InsightsTotals> previous;
    const char* figure;
    // The look's first field is a judgement, not a direction: more fixes are "down" with a rising
    // arrow, and a drop from 2.5 to 2.0 is "up" with a falling arrow and 20%.
    std::optional<InsightsDeltaPill::Look> pill;
    const char* footnote;
    bool explains;
  } cases[] = {
      {fixTotals(0, 0, 0), std::nullopt, "\u2014", std::nullopt, "No counted fixes in this range", false},
      {fixTotals(1'200, 30, 1'200), std::nullopt, "2.5", std::nullopt, "30 fixes in 1,200 words", false},
      // 2.8 against 2.5: a rise of 12 %, which is bad.
      {fixTotals(1'000, 28, 1'000), fixTotals(2'000, 50, 2'000), "2.8", InsightsDeltaPill::Look{"down", "arrow.up.right", "12%"},
       "28 fixes in 1,000 words", false},
      {fixTotals(1'000, 20, 1'000), fixTotals(2'000, 50, 2'000), "2.0", InsightsDeltaPill::Look{"up", "arrow.down.right", "20%"},
       "20 fixes in 1,000 words", false},
      // No change at all hides the pill.
      {fixTotals(1'000, 25, 1'000), fixTotals(2'000, 50, 2'000), "2.5", std::nullopt, "25 fixes in 1,000 words", false},
      // Nothing to compare against: an average has no change from zero.
      {fixTotals(1'000, 25, 1'000), fixTotals(0, 0, 0), "2.5", std::nullopt, "25 fixes in 1,000 words", false},
      {fixTotals(1'300, 25, 1'000, 3), std::nullopt, "2.5", std::nullopt, "Excludes 3 dictations without a fix count", true},
      {fixTotals(300, 0, 0, 3), std::nullopt, "\u2014", std::nullopt, "No counted fixes in this range", true},
  };
  for (const auto& c : cases) {
    InsightsReport r;
    r.current = c.current;
    if (c.previous) r.comparison = storage::InsightsComparison{c.current, *c.previous, 30, storage::InsightsComparison::Kind::previousPeriod};
    const auto card = InsightsFixesCard::card(r, english);
    EXPECT_EQ(card.figure, QString::fromUtf8(c.figure)) << c.footnote;
    EXPECT_EQ(card.pill, c.pill) << c.figure << " " << c.footnote;
    if (card.pill) {
      EXPECT_EQ(card.pillTooltip, QStringLiteral("vs previous 30 days"));
    }
    EXPECT_EQ(card.footnote, QString::fromUtf8(c.footnote));
    // The tooltip is present exactly when some dictations lack a fix count, even if the figure
    // itself is a dash.
    EXPECT_EQ(card.footnoteTooltip.isEmpty(), !c.explains) << c.footnote;
  }
  // The trend: each bucket's own rate, absent where none was counted.
  InsightsReport r;
  // The last bucket has 1 fix in 50 counted words out of 100, so its rate is 2.0 and not 1.0. The
  // middle one has no counted words and stays absent instead of dropping to zero.
  r.buckets = {{{}, {}, fixTotals(200, 4, 200), true}, {{}, {}, fixTotals(0, 0, 0), true}, {{}, {}, fixTotals(100, 1, 50, 1), true}};
  const auto trend = InsightsFixesCard::card(r, english).trend;
  ASSERT_EQ(trend.size(), 3u);
  EXPECT_EQ(trend[0], 2.0);
  EXPECT_EQ(trend[1], std::nullopt);
  EXPECT_EQ(trend[2], 2.0);
}

}  // namespace
}  // namespace pellumar::app
