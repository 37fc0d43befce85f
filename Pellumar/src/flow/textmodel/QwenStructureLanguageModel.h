#pragma once

#include <memory>

#include "pellumar/core/text/lists/DictationStructureModel.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::app {

// The Qwen3 1.7B choice over the one local text-model runner: it carries out requested text
// transforms, and it proposes the items of a dictated list, answering in the list record's shape
// (held to it by a grammar). The formatting pass therefore uses it for the list stage only. Over a
// required runner (never null); available exactly when the runner is.
class QwenStructureLanguageModel final : public DictationStructureModel {
 public:
  static const QString transformInstructions;

  explicit QwenStructureLanguageModel(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  Expected<QString, LocalIntelligenceError> proposeStructure(const QString& prompt, int maximumResponseTokens,
                                                             std::stop_token stop) const override;
  void prewarm() const override;

 private:
  Expected<QString, LocalIntelligenceError> ask(TextGenerationRequest request, std::stop_token stop) const;

  std::shared_ptr<const LocalTextModelRunner> runner_;
};

}  // namespace pellumar::app
