#pragma once

#include <QString>

namespace pellumar::text {

enum class TrimWhitespace { no, yes };

// Removes leading and trailing characters of the Unicode punctuation and symbol classes (and, when
// asked, white space and line breaks), code point by code point so that emoji are seen whole.
QString trimPunctuationAndSymbols(const QString& text, TrimWhitespace whitespace);

}  // namespace pellumar::text
