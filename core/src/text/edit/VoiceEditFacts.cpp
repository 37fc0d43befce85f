/*
 * Reads names, calendar words and negations out of a text, so that an original and its edited
 * version can be compared. Names are found sentence by sentence, and the check that they survive
 * looks for each one among all words of the candidate. The other two are plain tallies over the
 * lowered text.
 */
#include "text/edit/VoiceEditFacts.h"

#include <QStringList>

#include "base/Graphemes.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "text/edit/EditText.h"

namespace pellumar::VoiceEditFacts {

namespace voiceeditfacts {

// Words that open an instruction or a sentence of a note without naming anyone.
const QSet<QString>& sentenceStarters() {
  static const QSet<QString> words{"a",   "an",    "the",  "i",    "we",   "you",  "he",     "she",  "they",
                                   "it",  "this",  "that", "if",   "should", "please", "pay", "send", "call",
                                   "do",  "don't", "meet", "tell", "keep", "delete", "ship", "launch"};
  return words;
}

// The lookup sees lowered text, so "may" and "march" count as months in any use.
const QSet<QString>& calendarWords() {
  static const QSet<QString> words{"monday",  "tuesday",  "wednesday", "thursday", "friday",   "saturday",
                                   "sunday",  "january",  "february",  "march",    "april",    "may",
                                   "june",    "july",     "august",    "september", "october", "november",
                                   "december", "today",   "tomorrow",  "tonight",  "yesterday"};
  return words;
}

QStringList nameWords(const QString& text) { return edittext::runs(text, edittext::isNameWordCharacter); }

}  // namespace voiceeditfacts

QSet<QString> names(const QString& text) {
  QSet<QString> found;
  for (const QString& sentence : PunctuationRules::splitSentences(text)) {
    const QStringList words = voiceeditfacts::nameWords(sentence);
    for (qsizetype i = 0; i < words.size(); ++i) {
      if (!graphemes::isUpper(graphemes::leading(words[i], 1))) continue;
      const QString lowered = words[i].toLower();
      if (edittext::formsOfI().contains(lowered)) continue;
      // A starter is dropped only as the first word of its sentence: "Please ask Will" gives
      // "will" alone, and a capitalised "Please" further on would be kept.
      if (i == 0 && voiceeditfacts::sentenceStarters().contains(lowered)) continue;
      found.insert(lowered);
    }
  }
  return found;
}

// Capitals in the candidate do not matter, but the word must be the same: with "Anna" in the
// original, "anna" passes and "Anna's" alone does not, since the apostrophe belongs to the word.
// An original without names passes with any candidate.
bool keepsNames(const QString& original, const QString& candidate) {
  QSet<QString> candidateWords;
  for (const QString& word : voiceeditfacts::nameWords(candidate)) candidateWords.insert(word.toLower());
  for (const QString& name : names(original)) {
    if (!candidateWords.contains(name)) return false;
  }
  return true;
}

QHash<QString, int> calendarCounts(const QString& text) {
  QHash<QString, int> counts;
  // Runs hold letters only, so "Monday's" is cut at the apostrophe and still counts as "monday".
  for (const QString& word : edittext::runs(text.toLower(), graphemes::isLetter)) {
    if (voiceeditfacts::calendarWords().contains(word)) ++counts[word];
  }
  return counts;
}

// "Don't forget" counts as 1 here, unlike in EditFacts::negationCount(), which gives 0.
int negationCount(const QString& text) {
  const QString prepared = edittext::loweredWithStraightApostrophes(text);
  int count = 0;
  for (const QString& word : edittext::runs(prepared, edittext::isNegationWordCharacter)) {
    count += edittext::isNegation(word) ? 1 : 0;
  }
  return count;
}

}  // namespace pellumar::VoiceEditFacts
