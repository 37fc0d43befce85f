#pragma once

#include <QString>
#include <QStringList>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/text/formatting/tagger/WordTags.h"

namespace pellumar {

// Why a tagger gave no tags, in words a log can show.
struct FormattingTaggerError {
  QString message;
  friend bool operator==(const FormattingTaggerError&, const FormattingTaggerError&) = default;
};

// A small local model that says, for each word of a transcript, which mark follows it, how it is
// cased, whether it is dropped and whether a paragraph starts before it. The formatting pass asks
// it under a short time limit and ignores an answer that is late, failed or of the wrong length.
// Implementations serialise their own work and are safe to share between threads.
class FormattingTagger {
 public:
  virtual ~FormattingTagger() = default;

  // One WordTags a word, in word order. Blocks the calling thread; stops early when `stop` is
  // stopped (the pass's time limit ran out), with any error.
  virtual Expected<std::vector<WordTags>, FormattingTaggerError> tag(const QStringList& words, const QString& languageCode,
                                                                    std::stop_token stop) const = 0;
  // Prepares the tagger so that the next tag() is fast; never fails outward.
  virtual void prewarm() const = 0;
};

// The words a tagger is given, and the written form of the text it works on.
namespace FormattingTaggerInput {

// Split at every white-space character, empty pieces dropped; marks stay on their word.
QStringList words(const QString& text);
// English: the written forms; exactly "hi": the Hinglish written forms; otherwise unchanged.
QString text(const QString& text, const QString& languageCode);

}  // namespace FormattingTaggerInput

// The time the formatting pass grants one tagging call: it sits between the end of speech and the
// text appearing.
namespace FormattingTaggerBudget {
inline constexpr double seconds = 0.15;
}

}  // namespace pellumar
