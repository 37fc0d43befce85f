#pragma once

#include <QString>

namespace pellumar {

// Turns a live stream's growing, self-correcting stable text into words handed out once and
// never taken back. It keeps the text it handed out, not just a length: a revision that keeps the
// length but changes a word ("the cat sat" → "the cap sat") or that shrinks the text must not make
// it hand out a broken or a repeated word. Only whole words go out: a word is complete once
// whitespace follows it, or at the final step.
class CommittedWords {
 public:
  // The newly committed words of `text` (the stream's whole stable text so far), or "" when none.
  // While the handed-out text is still a word-aligned prefix of `text`, the words after it are
  // committed; after a revision of the handed-out words, the words after as many leading words as
  // were handed out. `final` commits the last word too.
  QString newWords(const QString& text, bool final);
  // The part of `text` after what was handed out, untrimmed; "" when nothing remains.
  QString remainder(const QString& text) const;

  // The handed-out text and its length in characters as the user sees them (grapheme clusters).
  const QString& handedOut() const { return handedOut_; }
  int emittedCount() const;

 private:
  // Where the words after the handed-out ones begin in `text`, or -1 when `text` holds no more.
  qsizetype continuation(const QString& text) const;

  QString handedOut_;
  int handedOutWords_ = 0;
};

}  // namespace pellumar
