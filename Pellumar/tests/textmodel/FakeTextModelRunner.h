#pragma once

#include <QString>
#include <mutex>
#include <optional>
#include <vector>

#include "flow/textmodel/InstalledTextModelFile.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::app::textmodeltest {

// A text-model runner for the application's tests: available while the look-up it was made over
// finds a file, answering every generation with the answer a test set, and recording the requests.
class FakeTextModelRunner final : public LocalTextModelRunner {
 public:
  explicit FakeTextModelRunner(InstalledTextModelFile installedFile) : installedFile_(std::move(installedFile)) {}

  void setAnswer(QString answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  std::vector<TextGenerationRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::optional<QString> installedFile() const { return installedFile_(); }

  LocalIntelligenceAvailability availability() const override {
    return installedFile_() ? LocalIntelligenceAvailability::available : LocalIntelligenceAvailability::modelNotReady;
  }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request, std::stop_token) const override {
    if (!installedFile_()) return unexpected(LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (answer_.isEmpty()) return unexpected(LocalIntelligenceError::emptyResponse());
    return answer_;
  }
  void prewarm() const override {}

 private:
  InstalledTextModelFile installedFile_;
  mutable std::mutex mutex_;
  QString answer_;
  mutable std::vector<TextGenerationRequest> requests_;
};

}  // namespace pellumar::app::textmodeltest
