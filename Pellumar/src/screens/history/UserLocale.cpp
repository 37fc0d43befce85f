/*
 * Converts a Qt locale to an ICU one by name, with ICU's default replacing a bogus result.
 */
#include "screens/history/UserLocale.h"

#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::UserLocale {

icu::Locale current() { return of(QLocale()); }

icu::Locale of(const QLocale& locale) {
  icu::Locale out = icutext::localeFor(locale.name());
  return out.isBogus() ? icu::Locale::getDefault() : out;
}

}  // namespace pellumar::app::UserLocale
