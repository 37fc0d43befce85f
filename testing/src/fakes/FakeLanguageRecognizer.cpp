/*
 * Answers with the hypothesis set for exactly the given text, or else with the default, which may
 * be none. One mutex guards answers and count.
 */
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"

namespace pellumar::platform {

void FakeLanguageRecognizer::setAnswer(const QString& text, LanguageHypothesis hypothesis) {
  std::lock_guard guard(mutex_);
  answers_.insert(text, std::move(hypothesis));
}

void FakeLanguageRecognizer::setDefaultAnswer(std::optional<LanguageHypothesis> hypothesis) {
  std::lock_guard guard(mutex_);
  defaultAnswer_ = std::move(hypothesis);
}

std::optional<LanguageHypothesis> FakeLanguageRecognizer::dominantLanguage(const QString& text) const {
  std::lock_guard guard(mutex_);
  // Counted before the lookup, so calls that end without a hypothesis count too.
  ++calls_;
  if (const auto found = answers_.constFind(text); found != answers_.constEnd()) return *found;
  return defaultAnswer_;
}

int FakeLanguageRecognizer::callCount() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

}  // namespace pellumar::platform
