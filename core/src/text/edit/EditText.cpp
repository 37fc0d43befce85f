/*
 * Cuts text into words and tells which words are negations or forms of "I". The cutting rests on
 * one routine that takes a predicate, so what counts as a word is decided by the predicate a
 * caller passes. The word lookups are exact, so callers lower the text and straighten its
 * apostrophes first where that matters.
 */
#include "text/edit/EditText.h"

#include <unicode/uchar.h>

#include "base/Graphemes.h"

namespace pellumar::edittext {

qsizetype characterCount(const QString& text) { return graphemes::count(text); }

bool isWhitespace(const QString& character) {
  return u_hasBinaryProperty(static_cast<UChar32>(graphemes::base(character)), UCHAR_WHITE_SPACE);
}

// The exchange hands over the finished run and leaves `current` empty for the next one. A run that
// reaches the end of the text has no closing character and is added after the loop.
QStringList runs(const QString& text, const std::function<bool(const QString& character)>& isWordCharacter) {
  QStringList found;
  QString current;
  for (QString& character : graphemes::split(text)) {
    if (isWordCharacter(character)) {
      current += character;
    } else if (!current.isEmpty()) {
      found.append(std::exchange(current, QString()));
    }
  }
  if (!current.isEmpty()) found.append(current);
  return found;
}

QStringList whitespaceWords(const QString& text) {
  return runs(text, [](const QString& character) { return !isWhitespace(character); });
}

QStringList blankWords(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

QString loweredWithStraightApostrophes(const QString& text) {
  QString lowered = text.toLower();
  lowered.replace(QChar(0x2019), QLatin1Char('\''));
  return lowered;
}

bool isNegationWordCharacter(const QString& character) {
  return graphemes::isLetter(character) || character == QLatin1String("'");
}

bool isNameWordCharacter(const QString& character) {
  return graphemes::isLetter(character) || character == QLatin1String("'") || character == QLatin1String("-");
}

const QSet<QString>& negationWords() {
  static const QSet<QString> words{"not", "never", "no",      "nothing", "none", "nobody",
                                   "without", "cannot", "nahi", "nahin", "mat"};
  return words;
}

// Expects a lowered word with a straight apostrophe: "Not" and "dont" are not recognised.
bool isNegation(const QString& word) { return negationWords().contains(word) || word.endsWith(QLatin1String("n't")); }

const QSet<QString>& formsOfI() {
  static const QSet<QString> words{"i", "i'll", "i'm", "i've", "i'd"};
  return words;
}

}  // namespace pellumar::edittext
