/*
 * Gives the answer a test has set to generate calls while the model counts as available, and
 * records the prompts and the last token limit. The same answer, text or error, is repeated until
 * it is replaced.
 */
#include "pellumar/testing/fakes/FakeLocalLanguageModel.h"

namespace pellumar::platform {

void FakeLocalLanguageModel::setAvailability(LocalIntelligenceAvailability availability) {
  std::lock_guard guard(mutex_);
  availability_ = availability;
}

void FakeLocalLanguageModel::setAnswer(Expected<QString, LocalIntelligenceError> answer) {
  std::lock_guard guard(mutex_);
  answer_ = std::move(answer);
}

LocalIntelligenceAvailability FakeLocalLanguageModel::availability() const {
  std::lock_guard guard(mutex_);
  return availability_;
}

Expected<QString, LocalIntelligenceError> FakeLocalLanguageModel::generate(const QString& prompt, int maximumResponseTokens,
                                                                           std::stop_token) const {
  std::lock_guard guard(mutex_);
  // The refusal comes before the recording, so prompts() holds only requests made while the model
  // was available, including those answered with an error.
  if (availability_ != LocalIntelligenceAvailability::available) return unexpected(LocalIntelligenceError::unavailable(availability_));
  prompts_.append(prompt);
  lastTokenLimit_ = maximumResponseTokens;
  return answer_;
}

QStringList FakeLocalLanguageModel::prompts() const {
  std::lock_guard guard(mutex_);
  return prompts_;
}

int FakeLocalLanguageModel::lastTokenLimit() const {
  std::lock_guard guard(mutex_);
  return lastTokenLimit_;
}

}  // namespace pellumar::platform
