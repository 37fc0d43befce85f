/*
 * Cleans up dictated text by sending fixed instructions and the caller's prompt to a runner. The
 * object keeps no state but that runner, so availability is read afresh at each call.
 */
#include "flow/textmodel/QwenEnhanceLanguageModel.h"

namespace pellumar::app {

// The polish model's own words: both clean up a dictation the same way.
const QString QwenEnhanceLanguageModel::instructions = QStringLiteral(
    "You clean up raw speech-to-text dictation. Fix punctuation and capitalization, remove filler words and false "
    "restarts, and restore the written forms of numbers, dates, times, money, URLs, and email addresses. Keep the "
    "speaker's meaning and wording. If an 'app:' line is given, match capitalization and tone to that context. Output "
    "only the cleaned text, with no commentary.");

QwenEnhanceLanguageModel::QwenEnhanceLanguageModel(std::shared_ptr<const LocalTextModelRunner> runner)
    : runner_(std::move(runner)) {}

LocalIntelligenceAvailability QwenEnhanceLanguageModel::availability() const { return runner_->availability(); }

Expected<QString, LocalIntelligenceError> QwenEnhanceLanguageModel::generate(const QString& prompt,
                                                                             int maximumResponseTokens,
                                                                             std::stop_token stop) const {
  // Asked first so that the runner's own reason for being unavailable reaches the caller inside
  // the error, with no job begun.
  if (const auto now = runner_->availability(); now != LocalIntelligenceAvailability::available) {
    return unexpected(LocalIntelligenceError::unavailable(now));
  }
  // The empty last field is where QwenStructureLanguageModel puts a grammar, so the answer here is
  // free text. Nothing adds an 'app:' line: it must already be in `prompt`.
  return runner_->generate({instructions, prompt, maximumResponseTokens, std::nullopt}, std::move(stop));
}

void QwenEnhanceLanguageModel::prewarm() const {
  if (runner_->availability() == LocalIntelligenceAvailability::available) runner_->prewarm();
}

}  // namespace pellumar::app
