#pragma once

#include <memory>

#include "pellumar/core/catalog/PinnedModelBundle.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::app {

// The Qwen3.5 2B choice: it cleans up a dictated text under its enhancement instructions, over a
// required runner of its folder (never null); available exactly when the runner is.
class QwenEnhanceLanguageModel final : public LocalLanguageModel {
 public:
  static const QString instructions;

  explicit QwenEnhanceLanguageModel(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  void prewarm() const override;

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

}  // namespace pellumar::app
