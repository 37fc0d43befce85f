#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "pellumar/storage/insights/InsightFigures.h"

namespace pellumar::app {

// The streak card's month grid: the weekday headers from the locale's first weekday, the blanks
// before the first day, and one cell per day of the report's month shaded by its words. Pure.
namespace InsightsMonthCalendar {

struct Cell {
  QString dayNumber;
  int level = 0;
  bool isToday = false;
  bool isFuture = false;
  // "Dec 17: 1,234 recorded words"
  QString tooltip;
  // "Today, Dec 17" or "Dec 17"; the status ("Upcoming", "No dictations", "%@ recorded words").
  QString accessibleLabel;
  QString accessibleValue;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Month {
  QStringList headers;
  int blanks = 0;
  std::vector<Cell> cells;
};

// The blanks before a first day of weekday `firstDay` in a week from `firstWeekday` (both 1
// Sunday to 7).
int leadingBlanks(int firstDay, int firstWeekday);

// The days in order, as the report gives them, each at the start of its day; their dates, and
// today, are those of `now`'s time zone, the calendar's. The locale gives the first weekday and
// every word.
Month month(const std::vector<storage::DailyActivityInsight>& days, const QDateTime& now, const QLocale& locale);

}  // namespace InsightsMonthCalendar

}  // namespace pellumar::app
