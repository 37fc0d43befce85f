#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <stop_token>

#include "pellumar/core/text/models/LocalLanguageModel.h"

namespace pellumar {

class AsyncDeadline;

// What a translation gave back: the English text, or the transcript as it was when any part of the
// translation failed, with which of the two it is. The caller keeps the spoken text and tells the
// user when it was not translated.
struct DictationTranslation {
  QString text;
  bool translated = false;

  friend bool operator==(const DictationTranslation&, const DictationTranslation&) = default;
};

// Turns a finished transcript into English with a text model, all or nothing: the transcript is cut
// into pieces of about 900 bytes at sentence ends, each piece is asked for in turn under its own time
// limit, every answer is checked for refusals and implausible lengths, and the answers are joined
// with the kind of break that separated their pieces. The transcript goes into the prompt as it is:
// the model has no tools, and the checks are what keep a refusal or a runaway answer out. An
// immutable value; safe from any thread.
class DictationTranslator {
 public:
  // UTF-8 bytes after which a sentence end closes a piece.
  static constexpr int pieceBytes = 900;
  // UTF-8 bytes after which a piece is closed even without a sentence end.
  static constexpr int longestPieceBytes = 1500;
  // The time limit the dictation gives each piece.
  static constexpr double pieceTimeoutSeconds = 15.0;
  static constexpr int maximumResponseTokens = 512;

  struct Piece {
    // Trimmed of white space and line breaks; never empty.
    QString text;
    // What followed the piece: empty (nothing, or a cut inside a word), " ", "\n" or "\n\n".
    QString separator;

    friend bool operator==(const Piece&, const Piece&) = default;
  };

  // `model` and `deadline` (the racer that keeps the time limits) are required, never null.
  DictationTranslator(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds,
                      std::shared_ptr<AsyncDeadline> deadline);

  // Blocks while the model answers, piece after piece; never fails. Untranslated, without asking
  // the model, when it is not available or the transcript holds only white space.
  DictationTranslation translate(const QString& transcript, std::stop_token stop = {}) const;

  // The pieces of a text, in order.
  static QList<Piece> pieces(const QString& text);
  // Whether `candidate` is a plausible translation of the piece `original`: no refusal the source
  // does not itself open with, and a word or character count in the range a translation keeps.
  static bool accepts(const QString& original, const QString& candidate);

 private:
  std::shared_ptr<const LocalLanguageModel> model_;
  double timeoutSeconds_;
  std::shared_ptr<AsyncDeadline> deadline_;
};

}  // namespace pellumar
