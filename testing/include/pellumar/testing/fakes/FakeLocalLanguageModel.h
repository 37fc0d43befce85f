#pragma once

#include <QStringList>
#include <mutex>

#include "pellumar/core/text/models/LocalLanguageModel.h"

namespace pellumar::platform {

// A text model that answers what a test told it, or fails as told, and records every prompt.
class FakeLocalLanguageModel final : public LocalLanguageModel {
 public:
  void setAvailability(LocalIntelligenceAvailability availability);
  void setAnswer(Expected<QString, LocalIntelligenceError> answer);

  LocalIntelligenceAvailability availability() const override;
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;

  QStringList prompts() const;
  int lastTokenLimit() const;

 private:
  mutable std::mutex mutex_;
  LocalIntelligenceAvailability availability_ = LocalIntelligenceAvailability::available;
  Expected<QString, LocalIntelligenceError> answer_ = QString();
  mutable QStringList prompts_;
  mutable int lastTokenLimit_ = 0;
};

}  // namespace pellumar::platform
