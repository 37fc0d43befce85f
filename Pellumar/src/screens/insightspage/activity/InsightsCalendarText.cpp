#include "screens/insightspage/activity/InsightsCalendarText.h"

#include <QDateTime>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "screens/historypage/HistoryDayGroups.h"
#include "screens/insightspage/InsightsFormats.h"
#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::InsightsCalendarText {

namespace {

// The locale's best pattern for a skeleton of fields ("MMMd"), empty when ICU has none. Kept
// per locale and skeleton: a generator loads the locale's data, and a redraw asks for the same
// few patterns dozens of times.
icu::UnicodeString bestPattern(const icu::Locale& locale, const char* skeleton) {
  static std::mutex guard;
  static std::map<std::pair<std::string, std::string>, icu::UnicodeString> made;
  const std::lock_guard lock(guard);
  const auto key = std::make_pair(std::string(locale.getName()), std::string(skeleton));
  if (const auto found = made.find(key); found != made.end()) return found->second;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
  icu::UnicodeString pattern;
  if (U_SUCCESS(status) && generator) {
    pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) pattern.remove();
  }
  made.emplace(key, pattern);
  return pattern;
}

// A moment formatted with a pattern in UTC, so the wall time written is the one the moment was
// made with: these labels name days and hours, never instants of a zone.
QString format(const icu::UnicodeString& pattern, const icu::Locale& locale, UDate moment) {
  if (pattern.isEmpty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  formatter.format(moment, out);
  return icutext::fromIcu(out);
}

UDate noonOf(const QDate& date) {
  return static_cast<UDate>(QDateTime(date, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

}  // namespace

int firstWeekday(const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(InsightsFormats::icuLocale(locale), status));
  if (U_FAILURE(status) || !calendar) return 1;
  const int first = calendar->getFirstDayOfWeek(status);
  return U_SUCCESS(status) && first >= 1 && first <= 7 ? first : 1;
}

std::array<int, 7> weekdayOrder(int firstWeekday) {
  std::array<int, 7> order{};
  for (int i = 0; i < 7; ++i) order[static_cast<std::size_t>(i)] = ((firstWeekday - 1 + i) % 7 + 7) % 7;
  return order;
}

int weekdayNumber(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

QStringList weekdaySymbols(const QLocale& locale, WeekdayWidth width) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(InsightsFormats::icuLocale(locale), status);
  QStringList out;
  if (U_FAILURE(status)) return out;
  int32_t count = 0;
  const icu::UnicodeString* names =
      width == WeekdayWidth::full
          ? symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE)
          : symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                width == WeekdayWidth::veryShort ? icu::DateFormatSymbols::NARROW
                                                                 : icu::DateFormatSymbols::ABBREVIATED);
  // ICU leaves the first entry empty, so that UCAL_SUNDAY (1) indexes Sunday.
  for (int32_t i = 1; i < count && out.size() < 7; ++i) out.append(icutext::fromIcu(names[i]));
  return out;
}

QString shortDate(const QDate& date, const QLocale& locale) {
  const icu::Locale icu = InsightsFormats::icuLocale(locale);
  return format(bestPattern(icu, "MMMd"), icu, noonOf(date));
}

QString monthName(const QDate& date, const QLocale& locale) {
  const icu::Locale icu = InsightsFormats::icuLocale(locale);
  return format(icu::UnicodeString(u"LLLL"), icu, noonOf(date));
}

QString hourLabel(int hour, const QLocale& locale, bool isShort) {
  if (hour < 0 || hour > 23) return {};
  const icu::Locale icu = InsightsFormats::icuLocale(locale);
  const UDate moment = static_cast<UDate>(hour) * 3'600'000.0;
  // On the hour cycle every window writes its times of day in.
  const bool twelveHour = HistoryDayGroups::usesTwelveHourClock(locale);
  if (isShort) return format(bestPattern(icu, twelveHour ? "haaaaa" : "Haaaaa"), icu, moment);
  return format(bestPattern(icu, twelveHour ? "ha" : "HHmm"), icu, moment);
}

QString slotRange(int slot, const QLocale& locale) {
  return hourLabel(2 * slot, locale, false) + QStringLiteral(" \u2013 ") + hourLabel((2 * slot + 2) % 24, locale, false);
}

}  // namespace pellumar::app::InsightsCalendarText
