#include "flow/textmodel/DictationTextModels.h"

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

DictationTextModels::DictationTextModels(std::shared_ptr<const LocalTextModelRunner> runner,
                                         std::shared_ptr<AsyncDeadline> deadline)
    : runner_(std::move(runner)),
      deadline_(std::move(deadline)),
      formatter_(textmodels::roleOver<AppleDictationFormatter>(runner_)),
      toneRewriter_(textmodels::roleOver<AppleToneRewriter>(runner_)),
      promptModel_(textmodels::roleOver<AppleOnDeviceLanguageModel>(runner_)) {}

DictationTextModels::DictationTextModels(Roles roles, std::shared_ptr<AsyncDeadline> deadline)
    : deadline_(std::move(deadline)),
      formatter_(std::move(roles.formatter)),
      toneRewriter_(std::move(roles.toneRewriter)),
      promptModel_(std::move(roles.promptModel)) {}

std::shared_ptr<const LocalLanguageModel> DictationTextModels::formattingModel(VornPolishModelChoice choice) const {
  using C = VornPolishModelChoice;
  switch (choice) {
    case C::qwen3_1_7b:
    case C::appleIntelligence:
      return formatter_;
    case C::vornPolishV22:
    case C::vornPolishV22Lite:
    case C::vornPolishV32:
    case C::qwen35_2b:
    case C::vellocOndrel:
    case C::vellocCavrel:
    case C::rules:
      return nullptr;
  }
  return nullptr;
}

}  // namespace pellumar::app
