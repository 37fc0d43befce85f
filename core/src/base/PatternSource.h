#pragma once

#include <QString>

#include <unicode/unistr.h>

namespace pellumar::detail {

// A read-only ICU view of a QString's UTF-16 buffer; the QString must outlive it.
inline icu::UnicodeString icuView(const QString& text) {
  return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

}  // namespace pellumar::detail
