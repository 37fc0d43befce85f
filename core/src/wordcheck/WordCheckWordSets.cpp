/*
 * Holds two fixed English word lists as sets, each built on the first call and shared by reference
 * afterwards. The second starts from the first, so a word added to the function words becomes a
 * stopword too. Entries are lower case, and lookups match case, so text must be lower-cased first.
 */
#include <QSet>
#include <QString>

#include "pellumar/core/wordcheck/WordCheck.h"

namespace pellumar::WordCheck {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> words) {
  QSet<QString> set;
  set.reserve(static_cast<qsizetype>(words.size()));
  // Latin-1 is enough while the words stay plain ASCII; a word listed twice is kept once.
  for (const char* word : words) set.insert(QString::fromLatin1(word));
  return set;
}

}  // namespace

const QSet<QString>& functionWords() {
  // A local static is initialised once, even when threads race to the first call, and the
  // reference stays valid afterwards.
  static const QSet<QString> words = setOf({
      "a",     "an",    "the",    "some",  "any",     "no",    "every", "each",  "all",   "and",   "or",
      "but",   "so",    "if",     "then",  "than",    "as",    "in",    "on",    "at",    "to",    "for",
      "of",    "with",  "by",     "from",  "up",      "down",  "out",   "about", "into",  "over",  "after",
      "before", "between", "under", "is",  "are",     "was",   "were",  "be",    "been",  "being", "am",
      "have",  "has",   "had",    "do",    "does",    "did",   "will",  "would", "can",   "could", "i",
      "you",   "he",    "she",    "it",    "we",      "they",  "me",    "him",   "her",   "us",    "them",
      "my",    "your",  "his",    "its",   "our",     "their", "this",  "that",  "these", "those", "who",
      "what",  "which", "where",  "when",  "how",     "why",
  });
  return words;
}

const QSet<QString>& stopwords() {
  static const QSet<QString> words = [] {
    // Works on a copy, so the union leaves the function words as they are.
    QSet<QString> set = functionWords();
    set.unite(setOf({"go",    "goes",  "went",  "come", "comes", "came", "get",  "got",    "take", "took",
                     "make",  "made",  "say",   "said", "see",   "saw",  "know", "knew",   "think", "thought",
                     "just",  "also",  "only",  "even", "still", "now",  "here", "there",  "very", "well",
                     "back",  "way",   "own",   "new",  "old",   "good", "great", "first", "last"}));
    return set;
  }();
  return words;
}

}  // namespace pellumar::WordCheck
