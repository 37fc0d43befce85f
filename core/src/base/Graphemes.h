#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// User-perceived characters (extended grapheme clusters) of a text, with their UTF-16 offsets:
// what a speaker, a length limit and the insertion passes count as one character: «é» written
// with a combining accent, a flag, an emoji sequence, a carriage return with its line feed.
namespace pellumar::graphemes {

std::vector<QString> split(const QString& text);

// The same characters as views into `text`, which must outlive them: for a pass that reads every
// character of a long text and copies few.
std::vector<QStringView> views(const QString& text);

inline QStringList of(const QString& text) {
  QStringList characters;
  for (auto& character : split(text)) characters.append(std::move(character));
  return characters;
}

qsizetype count(const QString& text);

// The UTF-16 length of the first `characters` characters (the whole text when it has fewer).
qsizetype prefixLength(const QString& text, qsizetype characters);

// The first `characters` characters of the text.
inline QString leading(const QString& text, qsizetype characters) {
  return text.left(prefixLength(text, characters));
}

// The text with its first character in upper case and the rest as they are.
QString capitalizingFirst(const QString& text);

// The first scalar of a character: what its letter, number and case properties are read from.
inline char32_t base(QStringView character) {
  if (character.isEmpty()) return 0;
  if (character.size() > 1 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate()) {
    return QChar::surrogateToUcs4(character.at(0), character.at(1));
  }
  return character.at(0).unicode();
}

inline bool isLetter(QStringView character) { return QChar::isLetter(base(character)); }
inline bool isLetterOrNumber(QStringView character) { return QChar::isLetterOrNumber(base(character)); }
inline bool isUpper(QStringView character) { return QChar::isUpper(base(character)); }
inline bool isLower(QStringView character) { return QChar::isLower(base(character)); }

}  // namespace pellumar::graphemes
