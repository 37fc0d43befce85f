#pragma once

// Small text measures the voice editor, its facts, its list rules and the translator share. A
// "character" is a user-perceived one (an extended grapheme cluster), read by its first scalar,
// so that a letter with its combining marks counts once and stays a letter.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace pellumar::edittext {

qsizetype characterCount(const QString& text);

// White space of any kind, line breaks included.
bool isWhitespace(const QString& character);

// Maximal runs of the characters for which `isWordCharacter` holds; empty runs are dropped.
QStringList runs(const QString& text, const std::function<bool(const QString& character)>& isWordCharacter);

// The runs of characters that are not white space.
QStringList whitespaceWords(const QString& text);

// The pieces between plain blanks (" "), empty pieces dropped.
QStringList blankWords(const QString& text);

// Lower-cased, with the right single quotation mark written as the straight apostrophe.
QString loweredWithStraightApostrophes(const QString& text);

// The word characters of the negation words: letters and the apostrophe.
bool isNegationWordCharacter(const QString& character);
// The word characters of names: letters, the apostrophe and the hyphen ("O'Neil", "Mary-Jane").
bool isNameWordCharacter(const QString& character);

// The English negation words (lower case); every word ending in "n't" is one too.
const QSet<QString>& negationWords();
// A negation word or a word ending in "n't".
bool isNegation(const QString& word);
// "i", "i'm", "i'll", "i've", "i'd": capitalised, yet never names.
const QSet<QString>& formsOfI();

}  // namespace pellumar::edittext
