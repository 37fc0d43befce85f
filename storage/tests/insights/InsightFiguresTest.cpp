/*
 * Tests the running totals behind the insights, the order in which names are compared, and the
 * short line about today. Events made by one helper are added to totals one at a time, and the
 * derived figures are read afterwards. The rule running through these tests is that a figure rests
 * only on events whose data is known: an unknown duration or a legacy event is counted apart
 * instead of passing for zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/storage/insights/InsightFigures.h"
#include "pellumar/storage/insights/TodayUsageInsight.h"

namespace pellumar::storage {
namespace {

// Time, identifier and category are fixed, since these tests vary only the measured values and the
// name.
DictationInsightEvent event(double duration, qint64 words, qint64 corrections, qint64 version,
                            std::optional<QString> name = std::nullopt) {
  return {QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), duration, words, corrections,
          QStringLiteral("org.example.app"), std::move(name), DictationCategory::notes, version};
}

TEST(InsightTotalsTest, TheAddRuleSeparatesUnknownDurationsAndLegacyCorrections) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    DictationInsightEvent added;
    // In order: events, words, seconds, words with a known duration, corrections, words whose
    // corrections were counted, legacy events, events of unknown duration. An event of 0 seconds
    // therefore leaves the third and fourth at 0 and sets the last to 1, but its corrections still
    // count.
    InsightTotals expected;
  } cases[] = {
      {"timed and counted", event(30, 10, 2, 1), {1, 10, 30, 10, 2, 10, 0, 0}},
      {"0 seconds is unknown", event(0, 10, 2, 1), {1, 10, 0, 0, 2, 10, 0, 1}},
      {"a negative duration is unknown", event(-5, 10, 2, 1), {1, 10, 0, 0, 2, 10, 0, 1}},
      {"not a number is unknown", event(nan, 10, 2, 1), {1, 10, 0, 0, 2, 10, 0, 1}},
      {"infinity is unknown", event(infinity, 10, 2, 1), {1, 10, 0, 0, 2, 10, 0, 1}},
      {"a subnormal duration is known", event(5e-324, 10, 2, 1), {1, 10, 5e-324, 10, 2, 10, 0, 0}},
      {"version 0 is legacy", event(30, 10, 2, 0), {1, 10, 30, 10, 0, 0, 1, 0}},
      {"version 2 counts like 1", event(30, 10, 2, 2), {1, 10, 30, 10, 2, 10, 0, 0}},
      {"a correction count of -1 is legacy", event(30, 10, -1, 1), {1, 10, 30, 10, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    InsightTotals totals;
    totals.add(c.added);
    EXPECT_EQ(totals, c.expected) << c.what;
  }
}

TEST(InsightTotalsTest, SpeedAndCorrectionsComeOnlyFromWhatIsKnown) {
  InsightTotals totals;
  totals.add(event(60, 150, 0, 1));
  EXPECT_EQ(totals.wordsPerMinute(), 150.0);
  // Counting these 500 words against the same 60 seconds would give 650 words a minute.
  totals.add(event(0, 500, 0, 1));
  EXPECT_EQ(totals.wordsPerMinute(), 150.0) << "an unknown duration never lowers the speed";

  InsightTotals untimed;
  untimed.add(event(0, 5, 0, 1));
  EXPECT_FALSE(untimed.wordsPerMinute());

  InsightTotals day;
  for (int i = 0; i < 10; ++i) day.add(event(10, 3, 1, 1));
  EXPECT_EQ(day.countedCorrections(), 10);
  // One legacy event withdraws the whole correction figure, because a sum of 10 would leave out an
  // event whose corrections are unknown.
  day.add(event(10, 3, 1, 0));
  EXPECT_FALSE(day.countedCorrections()) << "one legacy event among ten";
  const InsightsPeriodMetrics metrics = InsightsPeriodMetrics::from(day);
  EXPECT_EQ(metrics.dictationCount, 11);
  EXPECT_EQ(metrics.legacyMetricsCount, 1);
  EXPECT_FALSE(metrics.correctionCount);
}

TEST(InsightTotalsTest, EqualityLooksAtEveryField) {
  EXPECT_EQ(InsightTotals{}, (InsightTotals{0, 0, 0, 0, 0, 0, 0, 0}));
  InsightTotals a;
  a.add(event(10, 3, 0, 1));
  InsightTotals b = a;
  // A difference in one field alone must make the totals unequal.
  b.duration = 10.5;
  EXPECT_NE(a, b);
}

TEST(InsightApplicationTotalsTest, TheNameIsTheSmallestNonBlankOneInAnyOrder) {
  // The middle name is present but null, unlike a missing one, and must be passed over as blank.
  const std::vector<std::optional<QString>> names{QStringLiteral("Beta"), QString(), QStringLiteral("Alpha")};
  std::vector<int> order{0, 1, 2};
  // next_permutation reaches all six orders only from the sorted one, and the do loop tests that
  // first order too.
  do {
    InsightApplicationTotals totals;
    for (const int i : order) totals.add(event(1, 1, 0, 1, names[std::size_t(i)]));
    EXPECT_EQ(totals.name, QStringLiteral("Alpha"));
    EXPECT_EQ(totals.count, 3);
  } while (std::next_permutation(order.begin(), order.end()));

  InsightApplicationTotals unnamed;
  unnamed.add(event(1, 1, 0, 1));
  unnamed.add(event(1, 1, 0, 1, QString()));
  EXPECT_FALSE(unnamed.name);
}

// A name of spaces sorts before every letter; it must not become the name shown.
TEST(InsightApplicationTotalsTest, ABlankNameIsNeverTheNameShown) {
  InsightApplicationTotals totals;
  totals.add(event(1, 1, 0, 1, QStringLiteral("   ")));
  EXPECT_FALSE(totals.name);
  totals.add(event(1, 1, 0, 1, QStringLiteral("Mail")));
  totals.add(event(1, 1, 0, 1, QStringLiteral(" \t")));
  EXPECT_EQ(totals.name, QStringLiteral("Mail"));
}

// The last check compares U+FF21 with U+1F600. In UTF-16 the second begins with 0xD83D, which is
// lower than 0xFF21, so comparing code units would reverse the order.
TEST(InsightNameOrderTest, PlainCodePointOrderOfComposedText) {
  EXPECT_TRUE(insightNameLess(QStringLiteral("Zed"), QStringLiteral("alpha"))) << "capitals first";
  // "é" written composed and decomposed is one name.
  const QString composed = QString(QChar(0x00E9));
  const QString decomposed = QStringLiteral("e") + QChar(0x0301);
  // Neither sorts before the other, which is how an ordering says that two names are equal.
  EXPECT_FALSE(insightNameLess(composed, decomposed));
  EXPECT_FALSE(insightNameLess(decomposed, composed));
  // Above the surrogates UTF-16 order and code-point order differ.
  EXPECT_TRUE(insightNameLess(QString(QChar(0xFF21)), QString::fromUcs4(U"\U0001F600")));
}

// The dictation count decides whether there is a line of words: 0 dictations with 5 words still
// reads as none. Only exactly 1 word takes the singular, and large numbers have no separators.
TEST(TodayUsageInsightTest, TheTrayLine) {
  struct Case {
    qint64 dictations;
    qint64 words;
    const char* line;
  } cases[] = {
      {0, 0, "No dictations today"}, {0, 5, "No dictations today"}, {1, 1, "1 word today"},
      {3, 0, "0 words today"},       {1, 2, "2 words today"},       {4, 21, "21 words today"},
      {12, 2048, "2048 words today"}, {9, 1234567, "1234567 words today"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((TodayUsageInsight{c.dictations, c.words, 0, std::nullopt}.pillSummary()), QString::fromUtf8(c.line));
  }
  EXPECT_EQ(TodayUsageInsight::empty.pillSummary(), QStringLiteral("No dictations today"));
  EXPECT_FALSE(TodayUsageInsight::empty.hasActivity());
  // A dictation without words is activity all the same.
  EXPECT_TRUE((TodayUsageInsight{1, 0, 0, std::nullopt}.hasActivity()));
}

}  // namespace
}  // namespace pellumar::storage
