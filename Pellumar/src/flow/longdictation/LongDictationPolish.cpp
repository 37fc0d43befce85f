/*
 * Prepares the text of a long dictation for polishing while it is still being recorded. A plan
 * pairs the refined text with a model that is available now, request() turns the plan and the
 * corrected text into a formatting request, and the hook from polishingAhead() posts that request
 * to a serial queue, where it is polished into the shared cache. A missing model or a stopped
 * token ends the path early, without an error.
 */
#include "flow/longdictation/LongDictationPolish.h"

#include "pellumar/core/catalog/VornPolishPreferences.h"

namespace pellumar::app::LongDictationPolish {

namespace {

// The plan's text model, its text still to be refined; nothing when nothing is polished ahead.
std::optional<Plan> chosenModel(const ActiveDictationBehavior& behavior, const DictationTextModels& models,
                                const SettingsStore& defaults) {
  if (!behavior.selectedText.isEmpty()) return std::nullopt;
  Plan out;
  out.choice = VornPolishPreferences::loadChoice(defaults);
  out.model = models.formattingModel(out.choice);
  // Without a text model that can answer now nothing is polished ahead.
  if (!out.model || out.model->availability() != LocalIntelligenceAvailability::available) return std::nullopt;
  return out;
}

// The window's text as the refinement takes an engine's result.
TranscriptionResult decodedSoFar(const QString& text) {
  return TranscriptionResult(text, text, 0, false, QString(), 0, {}, 0, {}, {}, false, false, SubtitleTimingSource::word);
}

}  // namespace

std::optional<Plan> plan(const QString& text, const ActiveDictationBehavior& behavior,
                         const TranscriptProcessing& processing, const DictationTextModels& models,
                         const SettingsStore& defaults) {
  auto out = chosenModel(behavior, models, defaults);
  if (!out) return std::nullopt;
  out->refinedText = TranscriptProcessing::refinement(decodedSoFar(text), behavior, processing.recognizer()).text;
  return out;
}

void planInBackground(const QString& text, const ActiveDictationBehavior& behavior, TranscriptProcessing& processing,
                      const DictationTextModels& models, const SettingsStore& defaults, QObject* context,
                      std::function<void(std::optional<Plan>)> done) {
  // The choice is made before the refinement is queued, so with no model `done` runs inside this
  // call and no refinement is started.
  auto chosen = chosenModel(behavior, models, defaults);
  if (!chosen) return done(std::nullopt);
  processing.refineInBackground(decodedSoFar(text), behavior, context,
                                [chosen = std::move(*chosen), done = std::move(done)](InstantRefineResult refined) mutable {
                                  // The captured plan and `done` are moved out, so this callback
                                  // is good for a single call.
                                  chosen.refinedText = std::move(refined.text);
                                  done(std::move(chosen));
                                });
}

FormattingPass::Request request(const Plan& plan, const QString& correctedText, const ActiveDictationBehavior& behavior,
                                const QString& modelID, const TranscriptProcessing& processing) {
  FormattingPass::Request request = processing.formattingRequest(correctedText, behavior, modelID);
  // These fields replace whatever formattingRequest() filled in; the model comes from the plan, so
  // the one found available is the one used.
  request.model = plan.model;
  request.splitsLongText = true;
  request.makesCountedLists = true;
  request.writesPlainWords = false;
  // Both the rules choice and a tagger model leave the English formatting to the cleanup rules.
  const bool rulesFormat =
      plan.choice == VornPolishModelChoice::rules || VornPolishModelChoices::isFormattingTagger(plan.choice);
  request.englishFormatter =
      rulesFormat ? FormattingPass::EnglishFormatter::cleanupRules : FormattingPass::EnglishFormatter::vornPolish;
  return request;
}

// `queue` is captured by reference and must outlive the returned hook and its pending callbacks;
// the cache and the deadline are shared and kept alive by them.
LongDictationSession::PolishAhead polishingAhead(std::shared_ptr<PolishCache> cache, Prepare prepare,
                                                 std::shared_ptr<AsyncDeadline> deadline, SerialDispatchQueue& queue) {
  return [cache = std::move(cache), prepare = std::move(prepare), deadline = std::move(deadline), &queue](
             const QString& text, std::stop_token stop) {
    prepare(text, [cache, deadline, &queue, stop](std::optional<FormattingPass::Request> request) {
      // The token may have been stopped while the request was being prepared. It is passed on as
      // well, to cover the wait in the queue.
      if (!request || stop.stop_requested()) return;
      queue.post([cache, deadline, request = std::move(*request), stop] {
        // Only English is polished ahead, so no language is left to recognise.
        FormattingPass(nullptr, deadline, nullptr).prepolish(request, *cache, stop);
      });
    });
  };
}

}  // namespace pellumar::app::LongDictationPolish
