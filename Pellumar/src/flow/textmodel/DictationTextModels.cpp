/*
 * Builds the text models once, in the constructor, and afterwards only looks them up. The general
 * roles share one runner, while the enhancement model and each polish model get the runner of
 * their own folder. A dictation asks dictationFormattingModel, which starts from formattingModel
 * and then decides whether that model or the system formatter answers. Taggers take a separate
 * path, so a tagger choice gets no text model here.
 */
#include "flow/textmodel/DictationTextModels.h"

#include "flow/textmodel/QwenEnhanceLanguageModel.h"
#include "flow/textmodel/QwenStructureLanguageModel.h"
#include "flow/textmodel/VornPolishLanguageModel.h"
#include "pellumar/core/text/lists/DictationStructureModel.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"

namespace pellumar::app {

namespace textmodels {

// Every role generates through the one runner; without a runner there is no role at all.
template <typename Role>
std::shared_ptr<const LocalLanguageModel> roleOver(const std::shared_ptr<const LocalTextModelRunner>& runner) {
  if (!runner) return nullptr;
  return std::make_shared<Role>(runner);
}

}  // namespace textmodels

// The roles are built from the member runner_, not from the parameter, which has already been
// moved from; this relies on runner_ being declared before them in the class.
DictationTextModels::DictationTextModels(std::shared_ptr<const LocalTextModelRunner> runner,
                                         std::shared_ptr<AsyncDeadline> deadline, FolderRunners folders,
                                         std::shared_ptr<const FormattingTaggers> taggers)
    : runner_(std::move(runner)),
      deadline_(std::move(deadline)),
      formatter_(textmodels::roleOver<LocalTextModelFormatter>(runner_)),
      toneRewriter_(textmodels::roleOver<LocalToneRewriter>(runner_)),
      promptModel_(textmodels::roleOver<LocalTextModel>(runner_)),
      structureModel_(textmodels::roleOver<QwenStructureLanguageModel>(runner_)),
      enhanceModel_(textmodels::roleOver<QwenEnhanceLanguageModel>(folders.enhancement)),
      taggers_(std::move(taggers)) {
  // A polish choice with a null runner gets no entry, so formattingModel later answers null for
  // it.
  for (const auto& [choice, polishRunner] : folders.polish) {
    if (auto model = textmodels::roleOver<VornPolishLanguageModel>(polishRunner)) polishModels_[choice] = std::move(model);
  }
}

// The runner, the enhancement model and the polish models stay empty here, so formattingModel
// gives null for the Qwen3.5 2B and polish choices.
DictationTextModels::DictationTextModels(Roles roles, std::shared_ptr<AsyncDeadline> deadline)
    : deadline_(std::move(deadline)),
      formatter_(std::move(roles.formatter)),
      toneRewriter_(std::move(roles.toneRewriter)),
      promptModel_(std::move(roles.promptModel)),
      structureModel_(std::move(roles.structureModel)),
      taggers_(std::move(roles.taggers)) {}

std::shared_ptr<const LocalLanguageModel> DictationTextModels::formattingModel(VornPolishModelChoice choice) const {
  using C = VornPolishModelChoice;
  switch (choice) {
    case C::qwen3_1_7b:
      return structureModel_;
    case C::systemModel:
      return formatter_;
    case C::qwen35_2b:
      return enhanceModel_;
    case C::vornPolishV22:
    case C::vornPolishV22Lite:
    case C::vornPolishV32: {
      const auto found = polishModels_.find(choice);
      return found == polishModels_.end() ? nullptr : found->second;
    }
    case C::vellocOndrel:
    case C::vellocCavrel:
    case C::rules:
      return nullptr;
  }
  return nullptr;
}

std::shared_ptr<const LocalLanguageModel> DictationTextModels::dictationFormattingModel(VornPolishModelChoice choice) const {
  auto model = formattingModel(choice);
  if (!model) return nullptr;
  if (model->availability() == LocalIntelligenceAvailability::available) return model;
  if (std::dynamic_pointer_cast<const DictationStructureModel>(model)) return model;
  // The formatter is handed out without asking for its availability, so callers can receive a
  // model that cannot answer; an unavailable system-model choice simply gets its own formatter
  // back.
  return formatter_;
}

std::shared_ptr<const FormattingTagger> DictationTextModels::dictationFormattingTagger(VornPolishModelChoice choice) const {
  return taggers_ ? taggers_->tagger(choice) : nullptr;
}

}  // namespace pellumar::app
