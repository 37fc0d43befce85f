/*
 * Answers text generation requests from a queue and records what was asked. generate() counts the
 * call, checks availability, logs the request, waits while holding is on and then takes the next
 * answer. One mutex guards the state, and setHolding() wakes the calls that wait.
 */
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar::testing {

void ScriptedTextModelRunner::setAvailability(LocalIntelligenceAvailability availability) {
  std::lock_guard guard(mutex_);
  availability_ = availability;
}

void ScriptedTextModelRunner::script(std::vector<Answer> answers) {
  std::lock_guard guard(mutex_);
  answers_.assign(answers.begin(), answers.end());
}

void ScriptedTextModelRunner::setHolding(bool holding) {
  {
    std::lock_guard guard(mutex_);
    holding_ = holding;
  }
  changed_.notify_all();
}

LocalIntelligenceAvailability ScriptedTextModelRunner::availability() const {
  std::lock_guard guard(mutex_);
  // generate() reads the field directly, so its own checks are not counted.
  ++availabilityReads_;
  return availability_;
}

ScriptedTextModelRunner::Answer ScriptedTextModelRunner::generate(const TextGenerationRequest& request,
                                                                  std::stop_token stop) const {
  std::unique_lock lock(mutex_);
  ++generateCalls_;
  // An unavailable model uses up no answer and logs no request, so generateCount() can exceed the
  // size of requests().
  if (availability_ != LocalIntelligenceAvailability::available) {
    return unexpected(LocalIntelligenceError::unavailable(availability_));
  }
  requests_.push_back(request);
  if (holding_) {
    ++waiting_;
    // Returns the predicate's value: false means a stop arrived while holding was still on. That
    // is reported as a timeout and uses up no answer.
    const bool released = changed_.wait(lock, stop, [this] { return !holding_; });
    --waiting_;
    if (!released) return unexpected(LocalIntelligenceError::timedOut());
  }
  if (!answers_.empty()) {
    // The answer is kept and repeats once the queue is empty: after scripting A and B, four calls
    // get A, B, B, B.
    lastAnswer_ = answers_.front();
    answers_.pop_front();
  }
  return lastAnswer_;
}

void ScriptedTextModelRunner::prewarm() const {
  std::lock_guard guard(mutex_);
  ++prewarms_;
}

int ScriptedTextModelRunner::generateCount() const {
  std::lock_guard guard(mutex_);
  return generateCalls_;
}

std::vector<TextGenerationRequest> ScriptedTextModelRunner::requests() const {
  std::lock_guard guard(mutex_);
  return requests_;
}

QStringList ScriptedTextModelRunner::prompts() const {
  std::lock_guard guard(mutex_);
  QStringList prompts;
  for (const auto& request : requests_) prompts.append(request.prompt);
  return prompts;
}

int ScriptedTextModelRunner::availabilityReads() const {
  std::lock_guard guard(mutex_);
  return availabilityReads_;
}

int ScriptedTextModelRunner::prewarmCount() const {
  std::lock_guard guard(mutex_);
  return prewarms_;
}

bool ScriptedTextModelRunner::isHolding() const {
  std::lock_guard guard(mutex_);
  return waiting_ > 0;
}

}  // namespace pellumar::testing
