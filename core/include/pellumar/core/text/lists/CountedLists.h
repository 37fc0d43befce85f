#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

class LanguageRecognizer;

// Turns a dictated paragraph in which the speaker counts off items («first …, second …»,
// «number one …», «erstens … zweitens …», «第一に … 第二に …») into a numbered list. Eleven
// languages: en, de, fr, es, it, pt, nl, sv, ja, zh, ko. Pure; the language table is built once.
namespace CountedLists {

// One way of counting: entry n-1 holds the spoken forms of n, each a pattern fragment.
struct Family {
  QList<QStringList> numbers;
};

struct Language {
  QList<Family> families;     // in priority order
  QStringList conjunctions;   // tried in this order
  bool unspaced = false;      // written without spaces between words
  QString separator;          // what may follow a marker before the item
  QString attached;           // particles glued to a marker in a spaced language
};

struct Marker {
  int family = 0;
  int number = 0;
  qsizetype start = 0;
  std::optional<qsizetype> joinStart;
  qsizetype contentStart = 0;
};

// The language of a two-letter lower-case code, or null.
const Language* language(const QString& baseCode);

// Every counted paragraph (paragraphs are cut at blank lines) rewritten as a list; nothing when no
// paragraph changed. "auto" is resolved through `recognizer` when one is given.
std::optional<QString> apply(const QString& text, const QString& languageCode,
                             const LanguageRecognizer* recognizer = nullptr);

// Whether any English counting marker occurs anywhere in the text.
bool containsEnglishMarker(const QString& text);
// Whether the text opens with an English marker for 1 («first», «number one», «step 1»).
bool beginsEnglishCounting(const QString& text);

// The best chain of markers 1, 2, 3 … of one family in the text.
QList<Marker> sequence(const QString& text, const Language& language, bool allowsUnpunctuated);

}  // namespace CountedLists

}  // namespace pellumar
