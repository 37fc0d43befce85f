#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar {

namespace EnglishCleanupRules {

// Half-open range of word positions in a sentence: [begin, end).
struct WordRange {
  qsizetype begin = 0;
  qsizetype end = 0;
  bool operator==(const WordRange&) const = default;
};

// A range of a text in UTF-16 code units.
struct TextRange {
  qsizetype location = 0;
  qsizetype length = 0;
  bool operator==(const TextRange&) const = default;
};

struct FillerEditResult {
  // The kept words; punctuation of a removed word may have moved onto the word before it.
  QStringList output;
  // One range per removal, sorted by where it starts.
  QList<WordRange> deleted;
};

// The spoken fillers of one English sentence (a list of words, marks attached) removed: opening
// fillers («so, um, we left»), fillers inside («we were, you know, really tired», «was like
// amazing») and a dangling final "so". A sentence always keeps at least two words.
FillerEditResult fillerEdit(const QStringList& words);

// The removals of `fillerEdit` over every sentence of a text, as text ranges. Quoted or code text
// (straight or curly double quotes, backticks) has none.
QList<TextRange> fillerRanges(const QString& text);

}  // namespace EnglishCleanupRules

}  // namespace pellumar
