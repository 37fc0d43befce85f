#pragma once

#include <unicode/locid.h>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <vector>

#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// The History page's list: the records of each local calendar day under one heading, days and
// records newest first. Pure: the clock, locale and zone are arguments, so a test fixes them.
struct HistoryDayGroup {
  QString title;
  std::vector<storage::DictationRecord> records;
};

namespace HistoryDayGroups {

// "Today", "Yesterday", else the weekday in full, the abbreviated month and the day, in the
// locale's own order, without a year.
QString title(const QDate& day, const QDate& today, const icu::Locale& locale);
// The hour and minute a row shows, with the locale's day-period marker where it uses one.
QString timeOfDay(const QDateTime& moment, const icu::Locale& locale, const QTimeZone& zone);
// The same time of day for a Qt locale (the other screens' dates come from one): every screen
// writes a time in one form, the locale's own hour cycle.
QString timeOfDay(const QDateTime& moment, const QLocale& locale, const QTimeZone& zone);
std::vector<HistoryDayGroup> group(const std::vector<storage::DictationRecord>& records, const QDateTime& now,
                                   const icu::Locale& locale, const QTimeZone& zone);

}  // namespace HistoryDayGroups

}  // namespace pellumar::app
