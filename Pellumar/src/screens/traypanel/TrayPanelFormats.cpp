/*
 * Turns counts, rates and dates into the short strings shown in the tray panel. Dates pass from Qt
 * to ICU as milliseconds since the epoch plus a zone made from the Qt zone's id, and the result
 * comes back as a QString. Nothing is kept between calls: a formatter or calendar is built for one
 * call and freed with it. ICU failures never reach the caller as errors; they end in a plainer
 * number, an empty string or the date form of a label.
 */
#include "screens/traypanel/TrayPanelFormats.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <memory>
#include <optional>

#include "pellumar/core/base/IcuText.h"
#include "screens/history/UserLocale.h"
#include "screens/historypage/HistoryDayGroups.h"

namespace pellumar::app::TrayPanelFormats {

namespace {

QString text(const char* key) { return QCoreApplication::translate("MenuBarPanel", key); }

// The caller must hand the returned zone to an ICU object that adopts it, as both uses here do;
// otherwise it leaks. ICU answers an id it does not know with a zone that behaves like GMT, not
// with null.
icu::TimeZone* icuZone(const QTimeZone& zone) {
  return icu::TimeZone::createTimeZone(icutext::toIcu(QString::fromUtf8(zone.id())));
}

UDate icuDate(const QDateTime& date) { return static_cast<UDate>(date.toMSecsSinceEpoch()); }

// The date written by a formatter made from a skeleton ("dMMM") in the locale's own order.
QString written(const icu::UnicodeString& skeleton, const QDateTime& date, const icu::Locale& locale,
                const QTimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(skeleton, locale, status));
  if (U_FAILURE(status) || !format) return {};
  format->adoptTimeZone(icuZone(zone));
  icu::UnicodeString out;
  format->format(icuDate(date), out);
  return icutext::fromIcu(out);
}

// Era and year are compared too, so the same day number in another year does not count as the same
// day.
struct CalendarDay {
  int32_t era = 0, year = 0, dayOfYear = 0;
  friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// The calendar day of `date` in the zone, `offset` days moved by calendar arithmetic.
std::optional<CalendarDay> calendarDay(const QDateTime& date, int offset, const icu::Locale& locale,
                                       const QTimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuZone(zone), locale, status));
  if (U_FAILURE(status) || !calendar) return std::nullopt;
  calendar->setTime(icuDate(date), status);
  // Calendar arithmetic, not minus 24 hours: at 00:30 on the day after a 23-hour day, 24 hours
  // back is 23:30 two days earlier, and yesterday would be missed.
  if (offset != 0) calendar->add(UCAL_DATE, offset, status);
  CalendarDay day{calendar->get(UCAL_ERA, status), calendar->get(UCAL_YEAR, status),
                  calendar->get(UCAL_DAY_OF_YEAR, status)};
  // One check is enough, because ICU calls do nothing once the status holds a failure.
  if (U_FAILURE(status)) return std::nullopt;
  return day;
}

// Noon keeps the instant inside the intended day even where a clock change skips midnight.
QDateTime noonOf(const QDate& day, const QTimeZone& zone) { return QDateTime(day, QTime(12, 0), zone); }

}  // namespace

QString weeklyWordCount(qint64 words, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  if (words < 1000) {
    const auto out = icu::number::NumberFormatter::withLocale(locale).formatInt(words, status).toString(status);
    return U_SUCCESS(status) ? icutext::fromIcu(out) : QString::number(words);
  }
  // 1340 becomes 1.34 and is written "1.3 K"; 2000 has no fraction to show and gives "2 K". If ICU
  // fails, the integer division below drops the fraction.
  const auto out = icu::number::NumberFormatter::withLocale(locale)
                       .precision(icu::number::Precision::minMaxFraction(0, 1))
                       .formatDouble(static_cast<double>(words) / 1000.0, status)
                       .toString(status);
  return (U_SUCCESS(status) ? icutext::fromIcu(out) : QString::number(words / 1000)) + QStringLiteral(" K");
}

QString speed(double wordsPerMinute) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  // The negated comparison also catches NaN. The limit is exclusive because 2^63 itself no longer
  // fits the long long that llround returns.
  if (!(wordsPerMinute > 0) || !std::isfinite(wordsPerMinute) || wordsPerMinute >= limit)
    return QStringLiteral("\u2014 WPM");
  return QString::number(std::llround(wordsPerMinute)) + QStringLiteral(" WPM");
}

// Compares calendar days, not elapsed time: a dictation begun at 23:50 is labelled as yesterday's
// at 00:30, forty minutes later. If its day cannot be computed, both comparisons are skipped and
// the date form is used.
QString timeLabel(const QDateTime& startedAt, const QDateTime& now, const QLocale& locale, const QTimeZone& zone) {
  const icu::Locale where = icuLocale(locale);
  const auto day = calendarDay(startedAt, 0, where, zone);
  if (day && day == calendarDay(now, 0, where, zone)) return HistoryDayGroups::timeOfDay(startedAt, locale, zone);
  if (day && day == calendarDay(now, -1, where, zone))
    return text("Yesterday %1").arg(HistoryDayGroups::timeOfDay(startedAt, locale, zone));
  return written(icu::UnicodeString(u"dMMM"), startedAt, where, zone);
}

QString narrowWeekday(const QDate& day, const icu::Locale& locale, const QTimeZone& zone) {
  return written(icu::UnicodeString(u"EEEEE"), noonOf(day, zone), locale, zone);
}

// The two-argument arg() fills both places in one pass, so a percent sign in the date text could
// not be taken for a place marker.
QString dayTooltip(const QDate& day, qint64 words, const icu::Locale& locale, const QTimeZone& zone) {
  return text("%1 \u00b7 %2 Words")
      .arg(written(icu::UnicodeString(u"EEEEdMMM"), noonOf(day, zone), locale, zone), QString::number(words));
}

icu::Locale userLocale() { return UserLocale::current(); }

icu::Locale icuLocale(const QLocale& locale) { return UserLocale::of(locale); }

}  // namespace pellumar::app::TrayPanelFormats
