#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

namespace pellumar::app {

// The calendar words of the Insights page's month grid, heat map and records, as the locale
// writes them (ICU): its first weekday, weekday and month names, short dates and hour labels.
// Weekdays are numbered as the report numbers them, 1 (Sunday) to 7; an index is that number
// minus 1. Pure functions of their arguments; main thread, like the page.
namespace InsightsCalendarText {

// 1 (Sunday) to 7 (Saturday): the weekday a week starts on in the locale (2 in Germany).
int firstWeekday(const QLocale& locale);
// The seven weekday indexes (0 Sunday) in the order a week of the locale runs, from `firstWeekday`.
std::array<int, 7> weekdayOrder(int firstWeekday);
// The calendar weekday number, 1 (Sunday) to 7, of a date.
int weekdayNumber(const QDate& date);

enum class WeekdayWidth {
  // "S", "M": the stand-alone very short form, for the month grid's headers.
  veryShort,
  // "Sun", "Mon": the stand-alone short form, for the heat map's rows.
  shortForm,
  // "Sunday": the full name, for the heat map's tooltips and its peak.
  full,
};
// Seven names from Sunday.
QStringList weekdaySymbols(const QLocale& locale, WeekdayWidth width);

// "Dec 17" in the locale's order and words.
QString shortDate(const QDate& date, const QLocale& locale);
// "December": the month's stand-alone wide name.
QString monthName(const QDate& date, const QLocale& locale);

// An hour, 0 to 23. Short: the hour with the narrow day period where the locale uses one ("10 p",
// "22 Uhr"). Otherwise, where the locale's preferred hour has a day period, the hour with its
// abbreviated marker ("10 PM"), else two-digit hours and minutes ("22:00").
QString hourLabel(int hour, const QLocale& locale, bool isShort);
// A two-hour slot of the heat map, 0 to 11: "10 PM – 12 AM", "22:00 – 00:00".
QString slotRange(int slot, const QLocale& locale);

}  // namespace InsightsCalendarText

}  // namespace pellumar::app
