#include "flow/longdictation/LongDictationPolish.h"

#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/text/refine/TranscriptRefinement.h"

namespace pellumar::app::LongDictationPolish {

std::optional<FormattingPass::Request> preparedRequest(const QString& text, const ActiveDictationBehavior& behavior,
                                                       const QString& modelID, const TranscriptProcessing& processing,
                                                       const DictationTextModels& models, const SettingsStore& defaults) {
  if (!behavior.selectedText.isEmpty()) return std::nullopt;
  const VornPolishModelChoice choice = VornPolishPreferences::loadChoice(defaults);
  auto model = models.formattingModel(choice);
  // Without a text model that can answer now nothing is polished ahead.
  if (!model || model->availability() != LocalIntelligenceAvailability::available) return std::nullopt;
  const auto mode = behavior.formattingMode == TranscriptFormattingMode::off ? InstantRefineMode::off : InstantRefineMode::clean;
  const InstantRefineResult refined =
      TranscriptRefinement::refine(text, mode, behavior.languageProfile.inputLanguageCode, behavior.voiceCommandsEnabled, {},
                                   processing.recognizer());
  FormattingPass::Request request = processing.formattingRequest(refined.text, behavior, modelID);
  request.model = std::move(model);
  request.splitsLongText = true;
  request.makesCountedLists = true;
  request.writesPlainWords = false;
  const bool rulesFormat = choice == VornPolishModelChoice::rules || VornPolishModelChoices::isFormattingTagger(choice);
  request.englishFormatter =
      rulesFormat ? FormattingPass::EnglishFormatter::cleanupRules : FormattingPass::EnglishFormatter::vornPolish;
  return request;
}

LongDictationSession::PolishAhead polishingAhead(std::shared_ptr<PolishCache> cache,
                                                 std::function<std::optional<FormattingPass::Request>(const QString&)> prepare,
                                                 std::shared_ptr<AsyncDeadline> deadline, SerialDispatchQueue& queue) {
  return [cache = std::move(cache), prepare = std::move(prepare), deadline = std::move(deadline), &queue](
             const QString& text, std::stop_token stop) {
    auto request = prepare(text);
    if (!request) return;
    queue.post([cache, deadline, request = std::move(*request), stop] {
      // Only English is polished ahead, so no language is left to recognise.
      FormattingPass(nullptr, deadline, nullptr).prepolish(request, *cache, stop);
    });
  };
}

}  // namespace pellumar::app::LongDictationPolish
