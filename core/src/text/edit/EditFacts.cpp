/*
 * Reads comparable facts out of a text: its negations, its numbers, its capitalised words and its
 * count of romanised Hindi words. The word-based checks take the same path: the text is lowered,
 * cut into runs by edittext and looked up run by run in a fixed set. The negation checks share one
 * preparation step that can first neutralise idioms, and the any-language check builds on the
 * plain English one before trying its own lists. Nothing is kept between calls except the constant
 * tables.
 */
#include "pellumar/core/text/edit/EditFacts.h"

#include <QStringList>

#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"
#include "text/edit/EditText.h"

namespace pellumar::EditFacts {

namespace editfacts {

// Phrases whose "not" asks for the opposite of a negation; they read as "remember".
const QStringList& idioms() {
  // Entries are lower case with straight apostrophes, because they are searched for
  // case-sensitively in text that has already been lowered and straightened.
  static const QStringList phrases{"don't forget", "do not forget", "dont forget",
                                   "don't hesitate", "do not hesitate", "dont hesitate"};
  return phrases;
}

const QSet<QString>& looseNegationWords() {
  static const QSet<QString> words{"unable", "avoid",  "stop",   "lack",    "fail",    "neither", "nor",
                                   "instead", "rather", "refuse", "decline", "refrain", "hold"};
  return words;
}

// Compared with whole words only, since short entries such as "ne", "ni" or "non" would otherwise
// turn up inside unrelated words.
const QSet<QString>& otherLanguageNegationWords() {
  static const QSet<QString> words{
      "nunca", "nada",   "nadie",  "ningún",  "ninguna", "ninguno", "sin",    "ni",     "tampoco", "ne",
      "pas",   "jamais", "rien",   "sans",    "aucun",   "aucune",  "personne", "nicht", "kein",    "keine",
      "keinen", "keinem", "keiner", "keines", "nie",     "niemals", "nichts", "ohne",   "non",     "mai",
      "niente", "nulla",  "senza",  "nessun", "nessuno", "nessuna", "não",    "nem",    "nenhum",  "nenhuma",
      "sem",   "niet",   "geen",   "nooit",   "niets",   "zonder",  "inte",   "ej",     "aldrig",  "utan",
      "ingen", "inget",  "inga",   "ingenting"};
  return words;
}

// Found anywhere: these scripts write their negations inside words.
const QStringList& eastAsianNegationMarks() {
  static const QStringList marks{"ない", "ません", "ず", "不", "没", "沒", "别", "別",
                                 "无", "無", "안", "않", "없", "못", "말"};
  return marks;
}

// Some entries, such as "par", "de" and "hum", are also words of other languages, so a single hit
// is weak evidence.
const QSet<QString>& hinglishWords() {
  static const QSet<QString> words{"hai",  "hain",  "tha",   "thi",   "ki",     "ka",  "ke",   "ko",   "se",   "mein",
                                   "par",  "aur",   "bhi",   "nahi",  "nahin",  "kya", "kar",  "karna", "karo", "kal",
                                   "aaj",  "yaar",  "bhai",  "hum",   "humne",  "maine", "mujhe", "tum", "aap",  "sab",
                                   "sabko", "abhi", "kyunki", "lekin", "wala",  "wali", "baje", "de",   "dena"};
  return words;
}

// In this order: each is replaced as a whole word.
const QStringList& contractionsWithoutApostrophe() {
  // Every entry must end in "nt": withApostrophes() cuts those two letters off and appends "n't",
  // which turns "cant" into "ca" and then "can't".
  static const QStringList words{"dont",     "doesnt",  "didnt",  "isnt",  "arent",  "wasnt",
                                 "werent",   "cant",    "couldnt", "shouldnt", "wouldnt", "wont",
                                 "havent",   "hasnt",   "hadnt",  "mustnt", "neednt", "aint"};
  return words;
}

// Idioms span several words, so they have to be replaced before the text is cut up. "Don't forget
// the cake, not the pie" becomes "remember the cake, not the pie", and only "not" is left to
// count.
QStringList preparedNegationWords(const QString& text, bool setsIdiomsAside) {
  QString prepared = edittext::loweredWithStraightApostrophes(text);
  if (setsIdiomsAside) {
    for (const QString& idiom : idioms()) prepared.replace(idiom, QStringLiteral("remember"));
  }
  return edittext::runs(prepared, edittext::isNegationWordCharacter);
}

// Expects a lowered word. The minimum lengths keep short everyday words out of the prefix rules:
// "under" has five characters and passes by, while "unsure" with six counts; "dish" passes by,
// "dislike" with seven counts. The "in" prefix needs the "able" ending as well, as in "incapable".
bool isLooseNegation(const QString& word) {
  const qsizetype length = edittext::characterCount(word);
  return looseNegationWords().contains(word) || (word.startsWith(QLatin1String("un")) && length >= 6) ||
         (word.startsWith(QLatin1String("dis")) && length >= 7) ||
         (word.startsWith(QLatin1String("in")) && word.endsWith(QLatin1String("able")));
}

}  // namespace editfacts

// Every occurrence counts, so "never, never" gives 2, while "don't forget" gives 0 because the
// idiom is gone before the words are counted.
int negationCount(const QString& text) {
  int count = 0;
  for (const QString& word : editfacts::preparedNegationWords(text, true)) count += edittext::isNegation(word) ? 1 : 0;
  return count;
}

bool hasNegation(const QString& text, bool loose) {
  const QStringList words = editfacts::preparedNegationWords(text, true);
  for (const QString& word : words) {
    if (edittext::isNegation(word)) return true;
  }
  // The loose reading only adds to the strict one: a text with a strict negation has already
  // returned true, whatever `loose` says.
  if (!loose) return false;
  for (const QString& word : words) {
    if (editfacts::isLooseNegation(word)) return true;
  }
  return false;
}

// Numbers are compared as text, not as values: "1,200" and "1200" both become "1200" and fill one
// entry, whereas "3.5" and "3.50" stay two. A comma that ends a match, as in "5, 6", is removed
// with the others.
QSet<QString> numbers(const QString& text) {
  QSet<QString> found;
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("\\d[\\d,]*(?:\\.\\d+)?"));
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) {
    found.insert(text.mid(match.whole.start, match.whole.end - match.whole.start).remove(QLatin1Char(',')));
  }
  return found;
}

QString withApostrophes(const QString& text) {
  QString restored = text;
  for (const QString& word : editfacts::contractionsWithoutApostrophe()) {
    // The word boundaries keep "wont" inside "wonted" untouched. Matching ignores case, but the
    // text put in is built from the lower-case list entry.
    const CompiledRegex pattern = RegexCache::expression(QStringLiteral("(?i)\\b") + word + QStringLiteral("\\b"));
    restored = Regex::replacingMatches(pattern, restored, Regex::literalReplacement(word.chopped(2) + QStringLiteral("n't")));
  }
  return restored;
}

// Three passes, the cheapest notion of a word first: English negations, whole words of other
// languages, then marks searched for as substrings.
bool hasAnyLanguageNegation(const QString& text) {
  if (hasNegation(text, false)) return true;
  // Idioms stay in place here because the English pass has already judged them; "don't forget"
  // still yields false, as neither of its words is in the other list.
  for (const QString& word : editfacts::preparedNegationWords(text, false)) {
    // The apostrophe is a word character, so the French "n'ai" arrives as one run and is
    // recognised by its beginning.
    if (editfacts::otherLanguageNegationWords().contains(word) || word.startsWith(QLatin1String("n'"))) return true;
  }
  const QString prepared = edittext::loweredWithStraightApostrophes(text);
  for (const QString& mark : editfacts::eastAsianNegationMarks()) {
    if (prepared.contains(mark)) return true;
  }
  return false;
}

// A piece's first word is skipped, since a capital there may only mark the start of a sentence.
// "Ask Anna. Bob left" is cut into two pieces and gives just "anna"; "Bob" opens its piece.
QSet<QString> names(const QString& text) {
  QSet<QString> found;
  QString pieces = text;
  for (const QChar end : {QLatin1Char('.'), QLatin1Char('!'), QLatin1Char('?')}) pieces.replace(end, QLatin1Char('\n'));
  for (const QString& piece : pieces.split(QLatin1Char('\n'))) {
    const QStringList words = edittext::runs(piece, edittext::isNameWordCharacter);
    for (qsizetype i = 1; i < words.size(); ++i) {
      if (!graphemes::isUpper(graphemes::leading(words[i], 1))) continue;
      const QString lowered = words[i].toLower();
      if (!edittext::formsOfI().contains(lowered)) found.insert(lowered);
    }
  }
  return found;
}

// Runs hold letters only, and repeated words count each time: "kal meeting hai" gives 2.
int hindiWordCount(const QString& text) {
  int count = 0;
  for (const QString& word : edittext::runs(text.toLower(), graphemes::isLetter)) {
    count += editfacts::hinglishWords().contains(word) ? 1 : 0;
  }
  return count;
}

}  // namespace pellumar::EditFacts
