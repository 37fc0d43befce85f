/*
 * Turns raw numbers into the texts of the Insights page. Most functions first round through
 * wholeNumber, which rejects what a 64-bit integer cannot hold; callers then either return no text
 * or fall back to zero. Units are split off after rounding, so a carry reaches the larger unit.
 * The only state is a mutex-guarded map of ICU formatters, filled as locales are first used.
 */
#include "screens/insightspage/InsightsFormats.h"

#include <unicode/numberformatter.h>

#include <cmath>
#include <map>
#include <mutex>

#include "screens/insightspage/InsightsTexts.h"
#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::InsightsFormats {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;

// The compact formatter of a locale, made once per locale and kept: building one is the costly
// part, formatting with it is cheap.
const icu::number::LocalizedNumberFormatter& compactFormatter(const QLocale& locale) {
  static std::mutex guard;
  static std::map<QString, icu::number::LocalizedNumberFormatter> made;
  // The lock covers the lookup and the insertion. The returned reference stays valid after it is
  // released, because map nodes do not move and no entry is ever erased.
  const std::lock_guard lock(guard);
  const QString name = locale.language() == QLocale::C ? QStringLiteral("C") : locale.name();
  auto found = made.find(name);
  if (found == made.end()) {
    found = made.emplace(name, icu::number::NumberFormatter::with()
                                   .notation(icu::number::Notation::compactShort())
                                   .precision(icu::number::Precision::maxSignificantDigits(3))
                                   .locale(icuLocale(locale)))
                .first;
  }
  return found->second;
}
}  // namespace

icu::Locale icuLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C) return icu::Locale::getUS();
  icu::Locale out = icutext::localeFor(locale.name());
  return out.isBogus() ? icu::Locale::getUS() : out;
}

double rounded(double value) { return std::round(value); }

std::optional<qint64> wholeNumber(double value) {
  const double whole = rounded(value);
  // 2^63 is exact as a double while the largest qint64 is not, hence the asymmetric test: 2^63
  // itself is refused, but -2^63 fits and passes.
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(whole) || whole >= limit || whole < -limit) return std::nullopt;
  return static_cast<qint64>(whole);
}

QString compact(qint64 value, const QLocale& locale) {
  if (value <= 999) return locale.toString(value);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString out = compactFormatter(locale).formatInt(value, status).toString(status);
  // If ICU reports an error the full localized integer is shown instead.
  return U_SUCCESS(status) ? icutext::fromIcu(out) : locale.toString(value);
}

QString spokenDuration(double seconds) {
  // Rounding comes before the split, so 3599 seconds become 60 minutes and read as 1 hour 0
  // minutes, never as 60 minutes. A value that cannot be counted reads as 0.
  const qint64 minutes = wholeNumber(seconds / 60).value_or(0);
  if (minutes > 59) return fill("%lld hours %lld minutes saved", {QString::number(minutes / 60), QString::number(minutes % 60)});
  return fill("%lld minutes saved", {QString::number(minutes)});
}

std::optional<QString> eta(double days) {
  const std::optional<qint64> roundedDays = wholeNumber(days);
  if (!roundedDays) return std::nullopt;
  // The unit is chosen by the unrounded estimate: 13.6 days is still below 14 and reads "about 14
  // days", while 14 days reads "about 2 weeks".
  if (days < 14) return fill("about %lld days", {QString::number(std::max<qint64>(1, *roundedDays))});
  // These dereferences need no check: days already converted, so a smaller quotient of it does
  // too.
  if (days < 60) return fill("about %lld weeks", {QString::number(*wholeNumber(days / 7))});
  return fill("about %lld months", {QString::number(*wholeNumber(days / 30))});
}

std::optional<QString> clock(double seconds) {
  const std::optional<qint64> total = wholeNumber(seconds);
  if (!total) return std::nullopt;
  // Testing the rounded total makes 59.6 seconds read "1m 0s" rather than "60s".
  if (*total > 59) return QStringLiteral("%1m %2s").arg(*total / 60).arg(*total % 60);
  return QStringLiteral("%1s").arg(*total);
}

QString partOfDay(int hour) {
  // Hour 11 gives 12 and so counts as afternoon; hour 23 wraps to 0 and falls through to late at
  // night.
  const int second = (hour + 1) % 24;
  if (second >= 5 && second <= 11) return text("mornings");
  if (second >= 12 && second <= 16) return text("afternoons");
  if (second >= 17 && second <= 21) return text("evenings");
  return text("late at night");
}

Figure figure(const QString& value, const QString& unit) {
  if (unit.isEmpty()) return {{value, false}};
  // The separating space belongs to the undimmed part, so plainText can join parts without adding
  // any.
  return {{value + QLatin1Char(' '), false}, {unit, true}};
}

Figure duration(double seconds, const QLocale& locale) {
  const qint64 minutes = wholeNumber(seconds / 60).value_or(0);
  const QString hourLetter = text("H");
  const QString minuteLetter = text("M");
  if (minutes <= 59) return {{locale.toString(minutes), false}, {minuteLetter, true}};
  // 599 minutes give "9H 59M"; from 600 on the minutes are cut off, not rounded, so 659 gives
  // "10H".
  if (minutes < 600) {
    return {{locale.toString(minutes / 60), false},
            {hourLetter, true},
            {QStringLiteral(" ") + locale.toString(minutes % 60), false},
            {minuteLetter, true}};
  }
  return {{locale.toString(minutes / 60), false}, {hourLetter, true}};
}

QString plainText(const Figure& figure) {
  QString out;
  for (const auto& part : figure) out += part.text;
  return out;
}

std::optional<qint64> knownSpeed(std::optional<double> wordsPerMinute) {
  if (!wordsPerMinute) return std::nullopt;
  const auto speed = wholeNumber(*wordsPerMinute);
  // The sign is tested after rounding, so -0.4 counts as a known speed of 0.
  if (!speed || *speed < 0) return std::nullopt;
  return speed;
}

}  // namespace pellumar::app::InsightsFormats
