#include "screens/historypage/HistoryDayGroups.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include "screens/historypage/HistoryPageTexts.h"
#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::HistoryDayGroups {

namespace {

// `moment` written by the locale's pattern for `skeleton`, in the zone named `zoneId`.
QString formatted(const char16_t* skeleton, qint64 momentMs, const QByteArray& zoneId, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton), locale, status));
  if (U_FAILURE(status) || !format) return QString();
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.toStdString())));
  icu::UnicodeString out;
  format->format(static_cast<UDate>(momentMs), out);
  return icutext::fromIcu(out);
}

// The day written with the weekday in full, the abbreviated month and the day of the month.
QString weekdayMonthDay(const QDate& day, const icu::Locale& locale) {
  // Noon in UTC names the same calendar day in the formatter's UTC zone.
  const QDateTime noon(day, QTime(12, 0), QTimeZone::utc());
  const QString text = formatted(u"EEEEMMMd", noon.toMSecsSinceEpoch(), QByteArrayLiteral("UTC"), locale);
  return text.isEmpty() ? day.toString(Qt::ISODate) : text;
}

}  // namespace

QString title(const QDate& day, const QDate& today, const icu::Locale& locale) {
  if (day == today) return historyPageText("Today");
  if (day == today.addDays(-1)) return historyPageText("Yesterday");
  return weekdayMonthDay(day, locale);
}

bool usesTwelveHourClock(const QLocale& locale) {
  // Qt's patterns write the day period as "AP", "ap", "A" or "a"; quoted text is literal.
  bool quoted = false;
  for (const QChar c : locale.timeFormat(QLocale::ShortFormat)) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) return true;
  }
  return false;
}

QString timeOfDay(const QDateTime& moment, const QLocale& locale, const QTimeZone& zone) {
  const bool twelveHour = usesTwelveHourClock(locale);
  const icu::Locale language(locale.bcp47Name().toLatin1().constData());
  const QString text = formatted(twelveHour ? u"hmm" : u"Hmm", moment.toMSecsSinceEpoch(), zone.id(), language);
  if (!text.isEmpty()) return text;
  return QLocale::c().toString(moment.toTimeZone(zone).time(), twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

std::vector<HistoryDayGroup> group(const std::vector<storage::DictationRecord>& records, const QDateTime& now,
                                   const icu::Locale& locale, const QTimeZone& zone) {
  // Newest day first; each day keeps its records in list order until sorted below.
  std::map<QDate, std::vector<storage::DictationRecord>, std::greater<>> days;
  // The list runs newest first, so most records fall on the day of the one before: its bounds
  // answer without a conversion into the zone. A day whose midnight a clock change skips keeps no
  // bounds, and each of its records is converted.
  QDate lastDay;
  qint64 lastStartMs = 0, lastEndMs = 0;
  auto midnight = [&zone](const QDate& day) -> std::optional<qint64> {
    const QDateTime start(day, QTime(0, 0), zone);
    if (!start.isValid() || start.date() != day || start.time() != QTime(0, 0)) return std::nullopt;
    return start.toMSecsSinceEpoch();
  };
  auto dayOf = [&](const QDateTime& startedAt) {
    const qint64 ms = startedAt.toMSecsSinceEpoch();
    if (lastDay.isValid() && ms >= lastStartMs && ms < lastEndMs) return lastDay;
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms, zone).date();
    const auto start = midnight(day);
    const auto end = midnight(day.addDays(1));
    lastDay = start && end ? day : QDate();
    lastStartMs = start.value_or(0);
    lastEndMs = end.value_or(0);
    return day;
  };
  for (const auto& record : records) days[dayOf(record.startedAt)].push_back(record);
  const QDate today = now.toTimeZone(zone).date();
  std::vector<HistoryDayGroup> groups;
  groups.reserve(days.size());
  for (auto& [day, dayRecords] : days) {
    std::stable_sort(dayRecords.begin(), dayRecords.end(),
                     [](const auto& a, const auto& b) { return a.startedAt > b.startedAt; });
    groups.push_back({title(day, today, locale), std::move(dayRecords)});
  }
  return groups;
}

}  // namespace pellumar::app::HistoryDayGroups
