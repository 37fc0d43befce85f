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
// Whether the locale writes hours on a 12-hour clock with a day period, as Qt reads it: for the
// desktop's own locale (QLocale()) that is its time formats' setting (LC_TIME), which may differ
// from its language's.
bool usesTwelveHourClock(const QLocale& locale);
// The hour and minute of `moment` in `zone`, on the locale's hour cycle, with the day period in
// the locale's language where that cycle has one. Every window writes a time of day so, with the
// desktop's locale.
QString timeOfDay(const QDateTime& moment, const QLocale& locale, const QTimeZone& zone);
std::vector<HistoryDayGroup> group(const std::vector<storage::DictationRecord>& records, const QDateTime& now,
                                   const icu::Locale& locale, const QTimeZone& zone);

}  // namespace HistoryDayGroups

}  // namespace pellumar::app
