#include "flow/longdictation/LongDictationPolish.h"

#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/text/refine/TranscriptRefinement.h"

namespace pellumar::app::LongDictationPolish {

std::optional<Plan> plan(const QString& text, const ActiveDictationBehavior& behavior,
                         const TranscriptProcessing& processing, const DictationTextModels& models,
                         const SettingsStore& defaults) {
  if (!behavior.selectedText.isEmpty()) return std::nullopt;
  Plan out;
  out.choice = VornPolishPreferences::loadChoice(defaults);
  out.model = models.formattingModel(out.choice);
  // Without a text model that can answer now nothing is polished ahead.
  if (!out.model || out.model->availability() != LocalIntelligenceAvailability::available) return std::nullopt;
  const auto mode = behavior.formattingMode == TranscriptFormattingMode::off ? InstantRefineMode::off : InstantRefineMode::clean;
  out.refinedText = TranscriptRefinement::refine(text, mode, behavior.languageProfile.inputLanguageCode,
                                                 behavior.voiceCommandsEnabled, {}, processing.recognizer())
                        .text;
  return out;
}

FormattingPass::Request request(const Plan& plan, const QString& correctedText, const ActiveDictationBehavior& behavior,
                                const QString& modelID, const TranscriptProcessing& processing) {
  FormattingPass::Request request = processing.formattingRequest(correctedText, behavior, modelID);
  request.model = plan.model;
  request.splitsLongText = true;
  request.makesCountedLists = true;
  request.writesPlainWords = false;
  const bool rulesFormat =
      plan.choice == VornPolishModelChoice::rules || VornPolishModelChoices::isFormattingTagger(plan.choice);
  request.englishFormatter =
      rulesFormat ? FormattingPass::EnglishFormatter::cleanupRules : FormattingPass::EnglishFormatter::vornPolish;
  return request;
}

LongDictationSession::PolishAhead polishingAhead(std::shared_ptr<PolishCache> cache, Prepare prepare,
                                                 std::shared_ptr<AsyncDeadline> deadline, SerialDispatchQueue& queue) {
  return [cache = std::move(cache), prepare = std::move(prepare), deadline = std::move(deadline), &queue](
             const QString& text, std::stop_token stop) {
    prepare(text, [cache, deadline, &queue, stop](std::optional<FormattingPass::Request> request) {
      if (!request || stop.stop_requested()) return;
      queue.post([cache, deadline, request = std::move(*request), stop] {
        // Only English is polished ahead, so no language is left to recognise.
        FormattingPass(nullptr, deadline, nullptr).prepolish(request, *cache, stop);
      });
    });
  };
}

}  // namespace pellumar::app::LongDictationPolish
