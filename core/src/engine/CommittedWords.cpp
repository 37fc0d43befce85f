/*
 * Hands out a growing transcript piece by piece, without repeating words when earlier ones are
 * revised. Callers pass the full text each time; handedOut_ and its word count mark how far it has
 * been given out.
 */
#include "pellumar/core/engine/CommittedWords.h"

#include <QTextBoundaryFinder>

namespace pellumar {

namespace {

int wordCount(const QString& text) {
  int count = 0;
  bool inWord = false;
  for (const QChar c : text) {
    const bool space = c.isSpace();
    if (!space && !inWord) ++count;
    inWord = !space;
  }
  return count;
}

// The end of the `words`-th word of the text, or -1 when it has fewer words.
qsizetype endOfWords(const QString& text, int words) {
  qsizetype position = 0;
  for (int word = 0; word < words; ++word) {
    while (position < text.size() && text[position].isSpace()) ++position;
    if (position == text.size()) return -1;
    while (position < text.size() && !text[position].isSpace()) ++position;
  }
  return position;
}

qsizetype lastWhitespace(const QString& text) {
  for (qsizetype position = text.size() - 1; position >= 0; --position)
    if (text[position].isSpace()) return position;
  return -1;
}

QString trimmedAtEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

}  // namespace

// After "we go", the text "we go home" continues at 5. The revised "he went home" continues at 7,
// after two words. A result of -1 means the text now has fewer words than were handed out.
qsizetype CommittedWords::continuation(const QString& text) const {
  if (handedOut_.isEmpty()) return 0;
  const qsizetype length = handedOut_.size();
  if (text.startsWith(handedOut_) && (text.size() == length || text[length].isSpace())) return length;
  // The words already handed out were revised: what follows them is after as many words.
  return endOfWords(text, handedOutWords_);
}

QString CommittedWords::newWords(const QString& text, bool final) {
  const qsizetype start = continuation(text);
  if (start < 0) return QString();
  // Until the text is final, its last word may still grow and is held back: "we go ho" yields "we
  // go".
  const qsizetype end = final ? text.size() : lastWhitespace(text);
  if (end <= start) return QString();
  const QString piece = text.mid(start, end - start).trimmed();
  if (piece.isEmpty()) return QString();
  // Stores the text from its beginning, not just the piece, so revised wording becomes the new
  // basis for comparison.
  handedOut_ = trimmedAtEnd(text.left(end));
  handedOutWords_ = wordCount(handedOut_);
  return piece;
}

// Changes no state and keeps the leading space.
QString CommittedWords::remainder(const QString& text) const {
  const qsizetype start = continuation(text);
  if (start < 0 || start >= text.size()) return QString();
  return text.mid(start);
}

// Counts graphemes rather than QChars, so an emoji made of several units counts once.
int CommittedWords::emittedCount() const {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, handedOut_);
  int count = 0;
  while (graphemes.toNextBoundary() > 0) ++count;
  return count;
}

}  // namespace pellumar
