/*
 * Builds the month grid in two passes over the days: the first finds the largest word count, the
 * second grades each day against it and writes its texts. Dates are read in the time zone of the
 * given moment, so the leading blanks and the today and future marks follow one calendar. The same
 * status text serves the tooltip and the accessible value.
 */
#include "screens/insightspage/activity/InsightsMonthCalendar.h"

#include <QTimeZone>
#include <algorithm>

#include "screens/insightspage/activity/InsightsCalendarText.h"
#include "screens/insightspage/activity/InsightsHeatLevel.h"
#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsMonthCalendar {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;
}  // namespace

// In C++ the remainder keeps the sign of the dividend, so 7 is added before the second %. A month
// that starts on Sunday (1) in a week from Monday (2) gives -1, then 6 blanks.
int leadingBlanks(int firstDay, int firstWeekday) { return ((firstDay - firstWeekday) % 7 + 7) % 7; }

Month month(const std::vector<storage::DailyActivityInsight>& days, const QDateTime& now, const QLocale& locale) {
  Month out;
  const int first = InsightsCalendarText::firstWeekday(locale);
  const QStringList symbols = InsightsCalendarText::weekdaySymbols(locale, InsightsCalendarText::WeekdayWidth::veryShort);
  for (const int index : InsightsCalendarText::weekdayOrder(first)) out.headers.append(symbols.value(index));
  // The headers are filled by now, so an empty report still shows its weekdays. front() below
  // needs at least one day.
  if (days.empty()) return out;
  const QTimeZone zone = now.timeZone();
  const QDate today = now.date();
  // The zone is changed before the date is taken, since the start of a day in one zone can fall on
  // the day before in another.
  const auto dateOf = [&zone](const storage::DailyActivityInsight& day) { return day.date.toTimeZone(zone).date(); };
  out.blanks = leadingBlanks(InsightsCalendarText::weekdayNumber(dateOf(days.front())), first);

  qint64 largest = 0;
  for (const auto& day : days) largest = std::max(largest, day.wordCount);
  for (const auto& day : days) {
    const QDate date = dateOf(day);
    Cell cell;
    cell.dayNumber = fill("%lld", {locale.toString(date.day())});
    cell.level = insightsHeatLevel(day.wordCount, largest);
    cell.isToday = date == today;
    cell.isFuture = date > today;
    const QString dateText = InsightsCalendarText::shortDate(date, locale);
    // The future is tested first, because a day ahead without words would otherwise read "No
    // dictations".
    const QString status = cell.isFuture        ? text("Upcoming")
                           : day.wordCount < 1 ? text("No dictations")
                                               : fill("%@ recorded words", {locale.toString(day.wordCount)});
    cell.tooltip = fill("%@: %@", {dateText, status});
    cell.accessibleLabel = cell.isToday ? fill("Today, %@", {dateText}) : dateText;
    cell.accessibleValue = status;
    out.cells.push_back(std::move(cell));
  }
  return out;
}

}  // namespace pellumar::app::InsightsMonthCalendar
