#pragma once

// The character tests and conversions the word check and the alternative selection share. The
// properties are Unicode's, read from a character's first code point.

#include <unicode/uchar.h>

#include <QString>
#include <string>

namespace pellumar::wordchecktext {

inline bool isLetter(char32_t scalar) { return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_L_MASK) != 0; }
inline bool isNumeric(char32_t scalar) {
  return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
inline bool isWhitespace(char32_t scalar) { return u_isUWhiteSpace(static_cast<UChar32>(scalar)) != 0; }
inline bool isPunctuationOrSymbol(char32_t scalar) {
  return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

// Full lower-case mapping of the root locale: the same in every user's language.
QString lowerCased(const QString& text);

// The text's Unicode scalar values; an unpaired surrogate stands for itself.
std::u32string scalars(const QString& text);

// The text split at every whitespace character, empty parts dropped.
QStringList whitespaceParts(const QString& text);

}  // namespace pellumar::wordchecktext
