#pragma once

// Conversions between Qt and ICU strings. Both are UTF-16, so these are plain copies.

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QString>

namespace pellumar::icutext {

inline icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// A read-only ICU view of a QString's UTF-16 buffer, without a copy; the QString must outlive it
// and stay unchanged while the view is used.
inline icu::UnicodeString view(const QString& text) {
  return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A locale from an identifier in either spelling ("pt-BR" or "pt_BR"); a bogus locale when the
// identifier is not a well-formed language tag.
inline icu::Locale localeFor(const QString& identifier) {
  QString tag = identifier;
  tag.replace(QLatin1Char('_'), QLatin1Char('-'));
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
  if (U_FAILURE(status)) locale.setToBogus();
  return locale;
}

}  // namespace pellumar::icutext
