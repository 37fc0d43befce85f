#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/smart/SmartFormattingResult.h"

namespace pellumar {

class AsyncDeadline;

// Asks one text model, once and under a time limit, to turn a raw dictated transcript into clean
// written text, and keeps the answer only when the dictation-formatting guard finds the content
// kept. Whatever happens the caller gets a usable text: the model's candidate or the rule-based
// enhancement of the transcript, with the reason the model's answer was not used. An immutable
// value; safe to use from any thread.
class SmartFormattingEngine {
 public:
  // `timeoutSeconds` at or below 0.01 counts as 0.01 and is kept in whole nanoseconds. With
  // `sendsRawTranscript` the transcript itself is the prompt; otherwise a prompt is built around
  // it. `model` and `deadline` (the racer that keeps the time limit) are required, never null.
  SmartFormattingEngine(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds, bool sendsRawTranscript,
                        std::shared_ptr<AsyncDeadline> deadline);

  const std::shared_ptr<const LocalLanguageModel>& model() const { return model_; }
  std::uint64_t timeoutNanoseconds() const { return timeoutNanoseconds_; }
  bool sendsRawTranscript() const { return sendsRawTranscript_; }

  // Blocks while the model answers (at most the time limit, or until `stop`); never fails. The
  // model's availability is not read for an empty transcript.
  SmartFormattingResult format(const QString& transcript, const QString& languageCode,
                               const std::optional<QString>& context, std::stop_token stop = {}) const;

  // Four tokens a word (runs of non-white-space characters), at least 128 and at most 512.
  static int responseTokens(const QString& text);
  // The model's answer unwrapped: trimmed, out of a code fence of three lines or more, out of the
  // transcript markers, trimmed again.
  static QString candidateText(const QString& answer);

 private:
  static QString prompt(const QString& transcript, const QString& languageCode, const std::optional<QString>& context);
  // The raw answer; none when the model failed, the time limit passed first or `stop` was stopped.
  std::optional<QString> generateWithTimeout(int responseTokens, const QString& prompt, std::stop_token stop) const;

  std::shared_ptr<const LocalLanguageModel> model_;
  std::uint64_t timeoutNanoseconds_;
  bool sendsRawTranscript_;
  std::shared_ptr<AsyncDeadline> deadline_;
};

}  // namespace pellumar
