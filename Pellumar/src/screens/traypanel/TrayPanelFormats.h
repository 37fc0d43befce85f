#pragma once

#include <unicode/locid.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace pellumar::app {

// The numbers, times and days the tray panel writes, in the user's locale and time zone through
// ICU. Pure: the locale and zone are arguments, so that a test fixes them.
namespace TrayPanelFormats {

// The week's words in short form: the number itself below 1000 (with the locale's grouping),
// else thousands with at most one decimal and " K" ("1 K", "1.3 K").
QString weeklyWordCount(qint64 words, const icu::Locale& locale);

// A speaking rate: the rounded words per minute (halves away from zero) and " WPM", or "— WPM"
// for a rate that is not a positive, finite number that fits.
QString speed(double wordsPerMinute);

// When a dictation began: the time of day alone today (as every window writes it), "Yesterday"
// and the time on the day before, else the day and the abbreviated month, without time or year.
QString timeLabel(const QDateTime& startedAt, const QDateTime& now, const QLocale& locale, const QTimeZone& zone);

// A day of the chart: its weekday in the narrowest form ("M"), and the tooltip with the full
// weekday, day and abbreviated month and that day's words.
QString narrowWeekday(const QDate& day, const icu::Locale& locale, const QTimeZone& zone);
QString dayTooltip(const QDate& day, qint64 words, const icu::Locale& locale, const QTimeZone& zone);

// The user's locale for these formats.
icu::Locale userLocale();
// The ICU locale of a Qt locale, ICU's default for one it cannot name.
icu::Locale icuLocale(const QLocale& locale);

}  // namespace TrayPanelFormats

}  // namespace pellumar::app
