/*
 * Checks the texts and shades of the activity cards: the month calendar, the streak note, and the
 * week heatmap with its hour labels and peak. The input is plain values, with no page or window:
 * daysOf supplies a month of days, and a table of words by weekday and two-hour slot feeds the
 * heatmap. Cells of both are graded from 0 to 4 against the largest value. English and German are
 * both tried because they differ in first weekday, date order and clock.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <map>

#include "screens/insightspage/activity/InsightsCalendarText.h"
#include "screens/insightspage/activity/InsightsHeatLevel.h"
#include "screens/insightspage/activity/InsightsMonthCalendar.h"
#include "screens/insightspage/activity/InsightsStreakCard.h"
#include "screens/insightspage/activity/InsightsWeekHeatmap.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using testing::english;
const QLocale german(QLocale::German, QLocale::Germany);

// The report's month: every day of `month` 2026 at the start of its day in `zone`, held in UTC
// as the report holds its instants, with words.
std::vector<storage::DailyActivityInsight> daysOf(int month, const std::map<int, qint64>& words = {},
                                                  const QTimeZone& zone = QTimeZone::utc()) {
  std::vector<storage::DailyActivityInsight> days;
  const QDate first(2026, month, 1);
  // Days without words get an entry too, in order from the 1st, which lets the tests find day d in
  // cell d - 1.
  for (int d = 1; d <= first.daysInMonth(); ++d) {
    storage::DailyActivityInsight day;
    day.date = QDateTime(QDate(2026, month, d), QTime(0, 0), zone).toUTC();
    day.wordCount = words.contains(d) ? words.at(d) : 0;
    days.push_back(day);
  }
  return days;
}

TEST(InsightsStreakAndWhenTest, HeatLevelsGradeByTheShareOfTheLargestValue) {
  // The levels are quarters of the largest value: 24 of 100 is level 1, 25 is 2, 50 is 3 and 75 is
  // 4. Zero and negative values get 0, and so does 5 when the largest is 0, where a share would
  // mean dividing by zero.
  const struct {
    qint64 value;
    qint64 largest;
    int level;
  } cases[] = {{0, 100, 0},  {-3, 100, 0}, {5, 0, 0},   {1, 100, 1},  {24, 100, 1}, {25, 100, 2},
               {49, 100, 2}, {50, 100, 3}, {74, 100, 3}, {75, 100, 4}, {100, 100, 4}, {1, 1, 4}};
  for (const auto& c : cases) EXPECT_EQ(insightsHeatLevel(c.value, c.largest), c.level) << c.value << " of " << c.largest;
}

TEST(InsightsStreakAndWhenTest, TheMonthStartsOnTheLocalesFirstWeekdayAfterItsBlanks) {
  // February and March 2026 begin on a Sunday, June on a Monday, April on a Wednesday.
  const struct {
    int month;
    const QLocale* locale;
    int blanks;
    const char* firstHeader;
  } cases[] = {{2, &german, 6, "M"}, {2, &english, 0, "S"}, {6, &german, 0, "M"},
               {6, &english, 1, "S"}, {4, &german, 2, "M"}, {4, &english, 3, "S"}};
  // This moment is in February although some cases show April or June: blanks and headers follow
  // the days passed in, not the current month.
  const QDateTime now(QDate(2026, 2, 10), QTime(9, 0), QTimeZone::utc());
  for (const auto& c : cases) {
    const auto month = InsightsMonthCalendar::month(daysOf(c.month), now, *c.locale);
    EXPECT_EQ(month.blanks, c.blanks) << c.month << " " << c.locale->name().toStdString();
    ASSERT_EQ(month.headers.size(), 7);
    EXPECT_EQ(month.headers.front(), QString::fromLatin1(c.firstHeader));
  }
  // With no days there is no first weekday to place, so no blanks.
  EXPECT_EQ(InsightsMonthCalendar::month({}, now, german).blanks, 0);
  for (int first = 1; first <= 7; ++first) EXPECT_EQ(InsightsMonthCalendar::leadingBlanks(first, first), 0) << first;
  // The month's first weekday comes first, the locale's second: (1 - 2 + 7) % 7 = 6. Swapped, the
  // same sum would give 1.
  EXPECT_EQ(InsightsMonthCalendar::leadingBlanks(1, 2), 6);
}

TEST(InsightsStreakAndWhenTest, DaysAreShadedAndTodayAndTheFutureAreMarked) {
  const QDateTime now(QDate(2026, 2, 10), QTime(9, 0), QTimeZone::utc());
  // Shades are measured against the 400 words of 3 February: 100 is exactly a quarter and gets
  // level 2, while 99 is 24.75 percent and stays at 1.
  const auto month = InsightsMonthCalendar::month(daysOf(2, {{3, 400}, {4, 100}, {10, 99}, {13, 5}}), now, english);
  ASSERT_EQ(month.cells.size(), 28u);
  const auto& best = month.cells[2];
  EXPECT_EQ(best.level, 4) << "the month's most words";
  EXPECT_FALSE(best.isToday);
  EXPECT_EQ(best.tooltip, QStringLiteral("Feb 3: 400 recorded words"));
  EXPECT_EQ(best.accessibleLabel, QStringLiteral("Feb 3"));
  EXPECT_EQ(month.cells[3].level, 2) << "a quarter of the most";
  EXPECT_EQ(month.cells[0].tooltip, QStringLiteral("Feb 1: No dictations"));
  EXPECT_EQ(month.cells[0].level, 0);
  const auto& today = month.cells[9];
  EXPECT_TRUE(today.isToday);
  EXPECT_FALSE(today.isFuture);
  EXPECT_EQ(today.level, 1);
  EXPECT_EQ(today.dayNumber, QStringLiteral("10"));
  EXPECT_EQ(today.accessibleLabel, QStringLiteral("Today, Feb 10"));
  // Days after today are upcoming whatever their words.
  for (const std::size_t later : {std::size_t{11}, std::size_t{12}}) {
    // These cells are 12 February, without words, and 13 February, with 5; both must read as
    // upcoming.
    EXPECT_TRUE(month.cells[later].isFuture) << later;
    EXPECT_EQ(month.cells[later].accessibleValue, QStringLiteral("Upcoming")) << later;
  }
  // East of UTC a day starts on the evening before in UTC: it is still read as its own day.
  const QTimeZone berlin("Europe/Berlin");
  // Berlin's 1 February starts at 23:00 UTC on 31 January, a Saturday, which read in UTC would
  // give 6 blanks instead of 0. The days are held in UTC, so `now` is the one argument that
  // carries the zone.
  const auto east = InsightsMonthCalendar::month(daysOf(2, {{3, 400}}, berlin), now.toTimeZone(berlin), english);
  EXPECT_EQ(east.blanks, 0);
  EXPECT_EQ(east.cells[2].tooltip, QStringLiteral("Feb 3: 400 recorded words"));
  EXPECT_TRUE(east.cells[9].isToday);
  // German order and words.
  const auto germanMonth = InsightsMonthCalendar::month(daysOf(2, {{3, 1234}}), now, german);
  // The locale decides the date and the thousands separator; the text around them stays English.
  EXPECT_EQ(germanMonth.cells[2].tooltip, QString::fromUtf8("3. Feb.: 1.234 recorded words"));
}

TEST(InsightsStreakAndWhenTest, TheStreakTitleAndItsNote) {
  // The note depends on the distance to the longest streak: equal is the best yet, one short can
  // be tied, two short gets no note. With no current streak there is none either, even when the
  // longest is 1 and so just one away.
  const struct {
    qint64 current;
    qint64 longest;
    const char* title;
    const char* subtitle;
  } cases[] = {{0, 5, "No streak yet", "Longest 5 days"},
               {0, 1, "No streak yet", "Longest 1 days"},
               {4, 5, "4-day streak", "Longest 5 days \u00b7 1 to tie it"},
               {5, 5, "5-day streak", "Longest 5 days \u00b7 your best yet"},
               {3, 5, "3-day streak", "Longest 5 days"},
               {1, 1, "1-day streak", "Longest 1 days \u00b7 your best yet"}};
  for (const auto& c : cases) {
    EXPECT_EQ(InsightsStreakCard::title(c.current), QString::fromUtf8(c.title)) << c.current;
    EXPECT_EQ(InsightsStreakCard::subtitle(c.current, c.longest), QString::fromUtf8(c.subtitle)) << c.current;
  }
}

// English writes its day period after a narrow no-break space (U+202F), as the locale's data says.
TEST(InsightsStreakAndWhenTest, HourLabelsAndTheLastSlotFollowTheLocale) {
  // A slot covers two hours from twice its number, so slot 7 is 14:00 to 16:00. Slot 11 ends at
  // hour 24, which has to be written as midnight, 12 AM or 00:00.
  const struct {
    const QLocale* locale;
    int slot;
    const char* range;
  } cases[] = {{&english, 11, "10\u202fPM \u2013 12\u202fAM"}, {&german, 11, "22:00 \u2013 00:00"},
               {&english, 0, "12\u202fAM \u2013 2\u202fAM"},   {&english, 7, "2\u202fPM \u2013 4\u202fPM"},
               {&german, 7, "14:00 \u2013 16:00"}};
  for (const auto& c : cases)
    EXPECT_EQ(InsightsCalendarText::slotRange(c.slot, *c.locale), QString::fromUtf8(c.range)) << c.slot;
  // The header's short labels: every other slot, from midnight.
  const auto grid = InsightsWeekHeatmap::grid({}, german);
  ASSERT_EQ(grid.slotLabels.size(), 12);
  EXPECT_EQ(grid.slotLabels[10], QString::fromUtf8("20 Uhr"));
  EXPECT_EQ(grid.slotLabels[11], QString());
  // Asked directly, hour 24 has no label, unlike the end of slot 11 above.
  EXPECT_EQ(InsightsCalendarText::hourLabel(24, english, false), QString());
}

TEST(InsightsStreakAndWhenTest, APeakTieGoesToTheEarliestSlotFromSundayWhateverTheFirstWeekday) {
  // The braces set the counts to zero, the state in which there is no peak.
  InsightsWeekHeatmap::Words words{};
  EXPECT_FALSE(InsightsWeekHeatmap::peak(words));
  EXPECT_EQ(InsightsWeekHeatmap::grid(words, english).accessibleValue, QStringLiteral("No dictations in this range yet."));
  words[1][9] = 50;   // Monday 6 PM
  words[0][10] = 50;  // Sunday 8 PM
  words[0][3] = 20;
  words[6][2] = 49;
  // Monday's 50 is at an earlier hour, but Sunday is weekday 0 and comes first, so the weekday
  // decides before the slot. The 49 on Saturday shows that a near miss does not count as a tie.
  EXPECT_EQ(InsightsWeekHeatmap::peak(words), (InsightsWeekHeatmap::Peak{0, 10}));
  EXPECT_EQ(InsightsWeekHeatmap::peakDescription(words, german), QString::fromUtf8("Sonntag, 20:00 \u2013 22:00"));
  words[0][4] = 50;  // the same count earlier on Sunday
  EXPECT_EQ(InsightsWeekHeatmap::peakDescription(words, english), QString::fromUtf8("Sunday, 8\u202fAM \u2013 10\u202fAM"));

  // A Monday-first week: Monday on top, Sunday at the bottom, each row naming its own weekday.
  const auto grid = InsightsWeekHeatmap::grid(words, german);
  // A row's position follows the locale while its weekday stays the index into the table: the top
  // row is words[1] and the bottom one words[0].
  ASSERT_EQ(grid.rows.size(), 7u);
  EXPECT_EQ(grid.rows.front().weekday, 1);
  EXPECT_EQ(grid.rows.front().symbol, QStringLiteral("Mo"));
  EXPECT_EQ(grid.rows.back().weekday, 0);
  EXPECT_EQ(grid.rows.back().cells[4].level, 4);
  // 20 of the peak's 50 is 40 percent, in the second quarter.
  EXPECT_EQ(grid.rows.back().cells[3].level, 2);
  EXPECT_EQ(grid.rows.back().cells[4].tooltip, QString::fromUtf8("Sonntag, 08:00 \u2013 10:00: 50 words"));
  EXPECT_EQ(grid.rows.front().cells[0].level, 0);
}

}  // namespace
}  // namespace pellumar::app
