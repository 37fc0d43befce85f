#pragma once

#include <QString>

#include <unicode/regex.h>

#include <memory>

namespace pellumar::detail {

// The compiled form of a rule pattern (no options), or null when it does not compile.
std::shared_ptr<const icu::RegexPattern> rulePattern(const QString& pattern);

// A read-only ICU view of a QString's UTF-16 buffer; the QString must outlive it.
inline icu::UnicodeString icuView(const QString& text) {
  return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

}  // namespace pellumar::detail
