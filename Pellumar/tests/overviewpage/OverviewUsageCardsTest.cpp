/*
 * Checks how usage figures become the three cards of the overview page. The calendar of days is
 * turned into one value per day, for streaks by counting runs, and journalSeries() then fits the
 * values to the number of bars shown. The cards join such a series with figures, units and
 * captions taken from the snapshot. calendar() builds the days that the tests for streaks and
 * cards start from.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "screens/overviewpage/OverviewUsageCards.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

namespace Cards = OverviewUsageCards;
using Series = Cards::Series;
// Marks a bar with no day behind it, which is different from a day that counted 0.
constexpr auto none = std::nullopt;

using testing::english;

// One day per figure, oldest first: words, with as many dictations (a day "0 words" may still
// hold dictations, given separately).
std::vector<storage::DailyActivityInsight> calendar(const std::vector<qint64>& words,
                                                    const std::vector<qint64>& dictations = {}) {
  std::vector<storage::DailyActivityInsight> days;
  // A fixed start keeps the days independent of the date of the run.
  QDateTime day(QDate(2026, 1, 1), QTime(0, 0));
  for (std::size_t i = 0; i < words.size(); ++i) {
    storage::DailyActivityInsight insight;
    insight.date = day.addDays(static_cast<qint64>(i));
    insight.wordCount = words[i];
    // Days beyond the end of the dictations list get 1 dictation if they have words and 0 if not.
    // A day with dictations but no words therefore needs its own entry, like the 3 in {1, 1, 3,
    // 1}.
    insight.dictationCount = i < dictations.size() ? dictations[i] : (words[i] > 0 ? 1 : 0);
    days.push_back(insight);
  }
  return days;
}

// The result has dayCount entries whatever the input. Missing days are filled in front, so the
// newest day stays last: {4, 5} over 4 days gives two empty bars, then 4 and 5. Surplus days are
// dropped from the old end.
TEST(OverviewUsageCards, TheJournalHoldsExactlyItsDaysOldestFirst) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int dayCount;
    Series expected;
  };
  const Case cases[] = {
      {"no days at all", {}, 3, {none, none, none}},
      {"fewer days: empty days in front", {4, 5}, 4, {none, none, 4.0, 5.0}},
      {"exactly the days", {1, 2, 3}, 3, {1.0, 2.0, 3.0}},
      {"more days: the last ones", {9, 8, 1, 2, 3}, 3, {1.0, 2.0, 3.0}},
      {"a journal of no days", {1, 2}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cards::journalSeries(c.values, c.dayCount), c.expected);
  }
}

// Words decide, not dictations: {5, 0, 3, 4} gives {1, 0, 1, 2}. The count has to run over the
// whole calendar before it is cut to the bars, or a long run would seem to start at the first bar.
TEST(OverviewUsageCards, TheStreakCountsDaysWithWordsFromTheOldestDayOfTheWholeCalendar) {
  struct Case {
    const char* name;
    std::vector<storage::DailyActivityInsight> days;
    std::vector<double> expected;
  };
  std::vector<qint64> fortyDays(40, 10);
  std::vector<double> fortyRun;
  for (int i = 1; i <= 40; ++i) fortyRun.push_back(i);
  const Case cases[] = {
      {"an empty calendar", {}, {}},
      {"runs broken by a day without words", calendar({5, 0, 3, 4}), {1, 0, 1, 2}},
      {"a day with dictations but no words resets", calendar({7, 7, 0, 7}, {1, 1, 3, 1}), {1, 2, 0, 1}},
      {"a run older than the journal", calendar(fortyDays), fortyRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cards::streakSeries(c.days), c.expected);
  }
  // Shown over 30 days, the run begun 40 days ago still counts 11 on the first bar shown.
  const Series shown = Cards::journalSeries(Cards::streakSeries(calendar(fortyDays)), 30);
  ASSERT_EQ(shown.size(), 30u);
  // Of 40 days the oldest 10 are dropped, so the first bar is the 11th day of the run.
  EXPECT_EQ(shown.front(), 11.0);
  EXPECT_EQ(shown.back(), 40.0);
}

// The number is taken off as it stands in the text, even if it differs from the count: "11 Tage"
// with count 1 gives "Tage" and not "1 Tage". Tabs and spaces around the unit go too, and a text
// that is only a number leaves an empty unit.
TEST(OverviewUsageCards, TheUnitIsTheCountTextWithoutItsNumber) {
  struct Case {
    QString countText;
    qint64 count;
    QString unit;
  };
  const Case cases[] = {
      {QStringLiteral("12 days"), 12, QStringLiteral("days")},
      {QStringLiteral("1 day"), 1, QStringLiteral("day")},
      {QStringLiteral("\t3 jours "), 3, QStringLiteral("jours")},
      {QStringLiteral("7"), 7, QString()},
      {QStringLiteral("11 Tage"), 1, QStringLiteral("Tage")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countText.toStdString());
    EXPECT_EQ(Cards::unitOf(c.countText, c.count), c.unit);
  }
  EXPECT_EQ(Cards::dayCountText(0), QStringLiteral("0 days"));
  EXPECT_EQ(Cards::dayCountText(1), QStringLiteral("1 day"));
  // These texts are not grouped; grouping belongs to the figure on the card.
  EXPECT_EQ(Cards::wordCountText(1234), QStringLiteral("1234 words"));
  EXPECT_EQ(Cards::dictationCountText(2), QStringLiteral("2 dictations"));
}

TEST(OverviewUsageCards, WithoutAnyDictationEveryCardSaysZero) {
  auto cards = Cards::cards(storage::LocalInsightsSnapshot::empty(), 30, english);
  // Guards the indexes 0 to 2 used below.
  ASSERT_EQ(cards.size(), 3u);
  // Every day of every card is empty or 0; the rest of a card is compared whole.
  for (auto& card : cards) {
    SCOPED_TRACE(card.name.toStdString());
    ASSERT_EQ(card.series.size(), 30u);
    for (const auto& day : card.series) EXPECT_TRUE(!day || *day == 0);
    // Already checked above, so it is emptied to let the card be compared with an expected one
    // that has no series.
    card.series.clear();
  }
  EXPECT_EQ(cards[0], (Cards::Card{"words", "Words today", "text.alignleft", "green", "0", "", "0 words",
                                   "0 in the last 7 days", {}}));
  EXPECT_EQ(cards[1], (Cards::Card{"dictations", "Dictations today", "waveform", "blueBright", "0", "", "0 dictations",
                                   "0 in the last 7 days", {}}));
  // The streak is the card with a unit beside its figure; the other two leave it empty, since
  // their names say what is counted.
  EXPECT_EQ(cards[2], (Cards::Card{"streak", "Current streak", "flame.fill", "orange", "0", "days", "0 days",
                                   "Longest: 0 days", {}}));
}

// The snapshot's figures deliberately do not match its calendar: a streak of 1234 days stands
// beside three days of activity. This shows that figures and captions come from the snapshot's own
// fields and the bars from the calendar.
TEST(OverviewUsageCards, WordsAndDictationsAreGroupedTheStreakIsNot) {
  storage::LocalInsightsSnapshot snapshot;
  snapshot.today.wordCount = 1234;
  snapshot.today.dictationCount = 1500;
  snapshot.weeklyCurrent.totalWordCount = 12480;
  snapshot.weeklyCurrent.dictationCount = 2001;
  snapshot.currentStreakDays = 1234;
  snapshot.longestStreakDays = 1;
  snapshot.activityCalendar = calendar({3, 0, 8});
  const auto cards = Cards::cards(snapshot, 30, english);
  EXPECT_EQ(cards[0].figure, QStringLiteral("1,234"));
  // The spoken value has no separator, unlike the figure "1,234" on the same card.
  EXPECT_EQ(cards[0].spokenValue, QStringLiteral("1234 words"));
  EXPECT_EQ(cards[0].caption, QStringLiteral("12,480 in the last 7 days"));
  EXPECT_EQ(cards[1].figure, QStringLiteral("1,500"));
  EXPECT_EQ(cards[1].caption, QStringLiteral("2,001 in the last 7 days"));
  EXPECT_EQ(cards[2].figure, QStringLiteral("1234"));
  EXPECT_EQ(cards[2].unit, QStringLiteral("days"));
  EXPECT_EQ(cards[2].caption, QStringLiteral("Longest: 1 day"));
  // The bars: 27 empty days, then the calendar's three.
  Series words(27, std::nullopt);
  words.insert(words.end(), {3.0, 0.0, 8.0});
  EXPECT_EQ(cards[0].series, words);
  Series streak(27, std::nullopt);
  // The middle day has no words, so the run starts again: words 3, 0, 8 give the streak 1, 0, 1.
  streak.insert(streak.end(), {1.0, 0.0, 1.0});
  EXPECT_EQ(cards[2].series, streak);
}

// The application replaces the week's count only if there is a dictation today and a name is
// known. With 0 dictations and "Firefox" the caption stays with the week's 9.
TEST(OverviewUsageCards, TheDictationsCaptionNamesTodaysApplicationOnlyOnceThereIsToday) {
  struct Case {
    const char* name;
    qint64 dictationsToday;
    std::optional<QString> topApplication;
    QString caption;
  };
  const Case cases[] = {
      {"a dictation and an application", 2, QStringLiteral("Firefox"), QStringLiteral("Mostly in Firefox")},
      {"a dictation without an application", 2, std::nullopt, QStringLiteral("9 in the last 7 days")},
      {"an application but no dictation today", 0, QStringLiteral("Firefox"), QStringLiteral("9 in the last 7 days")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage::LocalInsightsSnapshot snapshot;
    snapshot.today.dictationCount = c.dictationsToday;
    snapshot.today.topApplicationName = c.topApplication;
    snapshot.weeklyCurrent.dictationCount = 9;
    EXPECT_EQ(Cards::dictationsToday(snapshot, 30, english).caption, c.caption);
  }
}

// The limit itself still fits one row: 720 gives one and 719.5 gives two.
TEST(OverviewUsageCards, TheCardsTakeTwoRowsBelowSevenHundredTwentyPoints) {
  struct Case {
    double width;
    bool twoRows;
  };
  for (const Case& c : {Case{800, false}, Case{720, false}, Case{719.5, true}, Case{560, true}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(Cards::usesTwoRows(c.width), c.twoRows);
  }
}

}  // namespace
}  // namespace pellumar::app
