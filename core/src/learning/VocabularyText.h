#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// The word-level pieces that the history tally and the Review alignment share.
namespace pellumar::vocabularytext {

// Lower-case word lists, each built once.
const QSet<QString>& fillers();
const QSet<QString>& calendarWords();
const QSet<QString>& abbreviations();
// Words a deletion in Review never teaches: removing them changes what the text says.
const QSet<QString>& protectedWords();

// The text with e-mail addresses, web addresses and bare domains blanked out, so that their
// pieces are never taken for words.
QString withoutAddresses(const QString& text);

// A word: a letter or digit, then letters, digits, apostrophes and hyphens.
struct Word {
  qsizetype start = 0;  // UTF-16 offsets in the text
  qsizetype end = 0;
  bool atSentenceStart = false;
};
// The words of the text in order; a word starts a sentence when it is the first or when what
// stands before it since the previous word holds a sentence or clause mark, a line feed or an
// opening double quote. None when the word pattern cannot be compiled.
std::vector<Word> words(const QString& text);

// Lower-cased, letters and digits only: «Open-AI's» → openais.
QString wordKey(const QString& text);
// The word itself, then what undoing one simple ending (plural, tense, -ly, -ness …) or a
// doubled final consonant gives.
QStringList stems(const QString& word);
// Whether the lower-cased word or one of its stems is in the set.
bool isCommon(const QString& word, const QSet<QString>& commonWords);
// Whether two word keys are close enough to be the same word misheard: a small edit distance,
// or for longer words a larger one with nearly the same sound.
bool resembles(const QString& a, const QString& b);
// User-perceived characters.
qsizetype characterCount(const QString& text);
// Whether every character is a letter.
bool isAllLetters(const QString& text);

}  // namespace pellumar::vocabularytext
