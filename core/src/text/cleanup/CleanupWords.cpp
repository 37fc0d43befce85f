/*
 * Provides the word-level tools and vocabularies for the English cleanup rules. Text is split at
 * white space with the marks left on the words; core then gives the form for comparing and
 * trailing the marks behind it, so a rule can match on the one and put the other back after a
 * replacement. The sets hold lower-case entries and are meant to be asked with such a core, since
 * a raw word with a capital or a comma would not be found. Each set is built on first use and
 * returned by reference.
 */
#include "pellumar/core/text/cleanup/CleanupWords.h"

#include "pellumar/core/text/writtenforms/WrittenForms.h"


namespace pellumar::EnglishCleanupRules {

namespace {

bool isWordCharacter(QChar c) {
  return c.isLetter() || c.isNumber() || c == QLatin1Char('_');
}

}  // namespace

// A word such as done.") still closes the sentence, while a word made only of closing quotes does
// not.
bool closesSentence(const QString& word) {
  // A sentence mark at the end, optionally followed by closing quotes and parentheses.
  qsizetype end = word.size();
  while (end > 0 && QStringLiteral("\"\u201d\u2019)").contains(word[end - 1])) --end;
  return end > 0 && QStringLiteral(".!?").contains(word[end - 1]);
}

// A dollar sign survives only in front and a percent sign only at the end: "($20," gives "$20" and
// "15%." gives "15%". Marks inside the word stay, as in "don't", and a word of other marks alone
// gives an empty string.
QString core(const QString& word) {
  qsizetype start = 0;
  qsizetype end = word.size();
  while (start < end && !isWordCharacter(word[start]) && word[start] != QLatin1Char('$')) ++start;
  while (end > start && !isWordCharacter(word[end - 1]) && word[end - 1] != QLatin1Char('%')) --end;
  return word.mid(start, end - start).toLower();
}

// Stops at the same characters as the end scan in core, so the two results meet without gap or
// overlap; a change to one scan needs the same change in the other. For "done.)" this is ".)".
QString trailing(const QString& word) {
  qsizetype end = word.size();
  while (end > 0 && !isWordCharacter(word[end - 1]) && word[end - 1] != QLatin1Char('%')) --end;
  return word.mid(end);
}

// Marks in front are passed over, so a word with an opening quote still gets its capital. A word
// without letters is returned unchanged.
QString capitalized(const QString& word) {
  for (qsizetype i = 0; i < word.size(); ++i) {
    if (word[i].isLetter()) {
      QString result = word;
      result.replace(i, 1, word.mid(i, 1).toUpper());
      return result;
    }
  }
  return word;
}

// Stops at the first character that is not a comma, so a comma inside a closing quote stays.
QString stripTrailingCommas(const QString& word) {
  qsizetype end = word.size();
  while (end > 0 && word[end - 1] == QLatin1Char(',')) --end;
  return word.left(end);
}

QStringList splitWords(const QString& text) {
  QStringList words;
  qsizetype start = -1;
  // The loop runs one step past the text so that a last word without white space after it is still
  // added. A start of -1 means that no word is open, which is how runs of white space yield no
  // empty words.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text[i].isSpace();
    if (space && start >= 0) {
      words.append(text.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return words;
}

// "may" is also a common verb, so finding a word here does not by itself prove a date.
const WordSet& months() {
  static const WordSet words{"january", "february", "march",     "april",   "may",      "june",
                             "july",    "august",   "september", "october", "november", "december"};
  return words;
}

// The comparison is exact, including case, so callers pass a lower-cased word for lower-case
// candidates.
bool isOneOf(const QString& word, std::initializer_list<const char*> words) {
  for (const char* candidate : words) {
    if (word == QLatin1String(candidate)) return true;
  }
  return false;
}

// Derived from the alternation that WrittenForms uses, so both know the same number words.
// Splitting at the bar relies on that pattern being a plain list of words; a group inside it would
// leave fragments in the set.
const WordSet& spokenNumberWords() {
  static const WordSet words = [] {
    WordSet set;
    for (const QString& word : WrittenForms::numberWord().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      set.insert(word.toLower());
    }
    return set;
  }();
  return words;
}

// Besides the numerals this holds "a", "point" and "half", which are frequent in ordinary speech,
// so a match alone is weak evidence of a number.
const WordSet& numberWords() {
  static const WordSet words{"zero",     "one",     "two",       "three",    "four",     "five",    "six",
                             "seven",    "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen",   "seventeen", "eighteen", "nineteen", "twenty",
                             "thirty",   "forty",   "fifty",     "sixty",    "seventy",  "eighty",  "ninety",
                             "hundred",  "thousand", "million",  "billion",  "point",    "a",       "half"};
  return words;
}

const WordSet& weekdays() {
  static const WordSet words{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  return words;
}

const WordSet& reported() {
  static const WordSet words{"said",     "say",   "says",  "mentioned", "told",      "tell",  "was",     "were",
                             "explained", "wrote", "asked", "promised",  "thought",   "know",  "knew",    "suggested",
                             "showed",   "described", "noted", "put",     "do",        "did"};
  return words;
}

const WordSet& questionWords() {
  static const WordSet words{"what", "when", "where", "who", "why", "how", "which", "whose", "whom"};
  return words;
}

// After words like these a question word usually opens an indirect clause, as in "let me know
// when", and does not start a new question.
const WordSet& beforeQuestionWord() {
  static const WordSet words{"out",   "about",    "know",     "see",      "understand", "wondering", "wonder",  "thinking",
                             "think", "decide",   "learn",    "explain",  "tell",       "show",      "check",   "ask",
                             "asking", "sure",    "idea",     "remember", "discuss",    "discussing", "talking"};
  return words;
}

// "wrote" and "did" are in reported() too, so one word can pass both tests and the order in which
// a rule asks them matters.
const WordSet& beforeObject() {
  static const WordSet words{"have",  "has",    "had",  "got",   "get",   "need",  "needs",   "needed", "want",
                             "wants", "wanted", "make", "made",  "take",  "took",  "spent",   "spend",  "paid",
                             "pay",   "bought", "buy",  "sent",  "send",  "saw",   "found",   "hit",    "did",
                             "added", "add",    "shipped", "ship", "built", "build", "wrote", "gave",  "give"};
  return words;
}

}  // namespace pellumar::EnglishCleanupRules
