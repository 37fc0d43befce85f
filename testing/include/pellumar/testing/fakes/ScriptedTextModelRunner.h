#pragma once

#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::testing {

// Stands in for the installed local text model: answers each generation with the next scripted
// answer (the last one again once the script runs out; an empty text before any), or, while
// holding, waits until the generation's stop token is stopped and then fails with `timedOut`, as
// the real runner does. It counts each read of its availability, each generate() call and each
// prewarm, and records the request of every generation it takes on; while not available it fails
// with `unavailable` without taking the request on.
class ScriptedTextModelRunner final : public LocalTextModelRunner {
 public:
  using Answer = Expected<QString, LocalIntelligenceError>;

  void setAvailability(LocalIntelligenceAvailability availability);
  void script(std::vector<Answer> answers);
  // While true, every generation waits for its stop token instead of answering.
  void setHolding(bool holding);

  LocalIntelligenceAvailability availability() const override;
  Answer generate(const TextGenerationRequest& request, std::stop_token stop) const override;
  void prewarm() const override;

  // Every generate() call, answered or not.
  int generateCount() const;
  // The requests of the generations it took on (while available).
  std::vector<TextGenerationRequest> requests() const;
  QStringList prompts() const;
  int availabilityReads() const;
  int prewarmCount() const;
  // A generation is waiting for its stop token.
  bool isHolding() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  LocalIntelligenceAvailability availability_ = LocalIntelligenceAvailability::available;
  mutable std::deque<Answer> answers_;
  mutable Answer lastAnswer_ = QString();
  bool holding_ = false;
  mutable int waiting_ = 0;
  mutable std::vector<TextGenerationRequest> requests_;
  mutable int generateCalls_ = 0;
  mutable int availabilityReads_ = 0;
  mutable int prewarms_ = 0;
};

}  // namespace pellumar::testing
