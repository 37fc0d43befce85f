#pragma once

#include <QString>

// User-perceived characters (extended grapheme clusters) of a text, with their UTF-16 offsets:
// what a speaker and a length limit count as one character, «é» written with a combining accent,
// a flag or an emoji with its variation selector included.
namespace pellumar::graphemes {

qsizetype count(const QString& text);

// The UTF-16 length of the first `characters` characters (the whole text when it has fewer).
qsizetype prefixLength(const QString& text, qsizetype characters);

// The first `characters` characters of the text.
inline QString leading(const QString& text, qsizetype characters) {
  return text.left(prefixLength(text, characters));
}

// The text with its first character in upper case and the rest as they are.
QString capitalizingFirst(const QString& text);

}  // namespace pellumar::graphemes
