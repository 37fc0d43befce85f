/*
 * Writes a calendar day through ICU, which orders and words the skeleton's fields for the locale;
 * an unusable locale falls back to American English.
 */
#include "screens/sharecard/ShareCardDates.h"

#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::ShareCardDates {

QString written(QDate day, const char* skeleton, const QLocale& locale) {
  if (!day.isValid()) return {};
  icu::Locale where = locale.language() == QLocale::C ? icu::Locale::getUS() : icutext::localeFor(locale.name());
  if (where.isBogus()) where = icu::Locale::getUS();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton, -1, US_INV), where, status));
  if (U_FAILURE(status) || !format) return {};
  // Noon of the day in UTC, written in UTC: the same day whatever the zone.
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC", -1, US_INV)));
  const QDateTime noon(day, QTime(12, 0), Qt::UTC);
  icu::UnicodeString out;
  format->format(static_cast<UDate>(noon.toMSecsSinceEpoch()), out);
  return icutext::fromIcu(out);
}

}  // namespace pellumar::app::ShareCardDates
