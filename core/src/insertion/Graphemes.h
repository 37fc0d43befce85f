#pragma once

#include <QString>
#include <QStringList>
#include <utility>

#include "pellumar/core/insertion/Graphemes.h"

namespace pellumar::graphemes {

// The user-perceived characters of a text, in order: the unit in which the insertion passes count
// lengths and compare characters, so that an accented letter or an emoji counts once.
inline QStringList of(const QString& text) {
  QStringList characters;
  for (auto& character : Graphemes::split(text)) characters.append(std::move(character));
  return characters;
}

inline qsizetype count(const QString& text) { return of(text).size(); }

// The first scalar of a character: what its letter, number and case properties are read from.
inline char32_t base(const QString& character) {
  if (character.isEmpty()) return 0;
  if (character.size() > 1 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate()) {
    return QChar::surrogateToUcs4(character.at(0), character.at(1));
  }
  return character.at(0).unicode();
}

inline bool isLetter(const QString& character) { return QChar::isLetter(base(character)); }
inline bool isLetterOrNumber(const QString& character) { return QChar::isLetterOrNumber(base(character)); }
inline bool isUpper(const QString& character) { return QChar::isUpper(base(character)); }
inline bool isLower(const QString& character) { return QChar::isLower(base(character)); }

}  // namespace pellumar::graphemes
