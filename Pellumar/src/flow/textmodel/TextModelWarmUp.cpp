#include "flow/textmodel/TextModelWarmUp.h"

namespace pellumar::app {

TextModelWarmUp::TextModelWarmUp(std::shared_ptr<const DictationTextModels> models) : models_(std::move(models)) {}

TextModelWarmUp::~TextModelWarmUp() = default;

bool TextModelWarmUp::dictationStarted(TranscriptFormattingMode mode, VornPolishModelChoice choice,
                                       const QString& languageCode) {
  // Only the Polished mode hands text to a model; the other modes never load one.
  if (mode != TranscriptFormattingMode::smart || !models_) return false;
  std::shared_ptr<const LocalLanguageModel> formatter = models_->formattingModel(choice);
  // The pass gives a tagger only dictations in a language it serves; no other needs it loaded.
  const bool tagger = VornPolishModelChoices::isFormattingTagger(choice) && models_->taggers() &&
                      FormattingTaggers::servesLanguage(languageCode);
  if (!formatter && !tagger) return false;
  if (running_->exchange(true)) return false;
  if (!formatter) {
    // The tagger's answer has the pass's shortest time limit, which a load never fits in. Finding
    // it reads its bundle's file sizes; it then loads on its own queue.
    queue_.post([models = models_, choice, running = running_] {
      if (const auto found = models->dictationFormattingTagger(choice)) found->prewarm();
      running->store(false);
    });
    return true;
  }
  queue_.post([formatter = std::move(formatter), toneRewriter = models_->toneRewriter(), running = running_] {
    formatter->prewarm();
    if (toneRewriter) toneRewriter->prewarm();
    running->store(false);
  });
  return true;
}

bool TextModelWarmUp::enginesWarmedUp(TranscriptFormattingMode mode, VornPolishModelChoice choice,
                                      const QString& languageCode, bool professionalTone) {
  const bool polished = mode == TranscriptFormattingMode::smart;
  if ((!polished && !professionalTone) || !models_) return false;
  const bool formats = polished && languageCode != QLatin1String("hi");
  std::shared_ptr<const LocalLanguageModel> formatter = formats ? models_->formattingModel(choice) : nullptr;
  const bool tagger = formats && FormattingTaggers::servesLanguage(languageCode) &&
                      VornPolishModelChoices::isFormattingTagger(choice) && models_->taggers();
  std::shared_ptr<const LocalLanguageModel> toneRewriter = professionalTone ? models_->toneRewriter() : nullptr;
  if (!formatter && !tagger && !toneRewriter) return false;
  if (running_->exchange(true)) return false;
  // Whether the model's file is there and verified, and where the tagger's bundle is, are looked
  // at here, off the main thread: the first may read the whole file.
  queue_.post([models = models_, formatter = std::move(formatter), tagger, choice,
               toneRewriter = std::move(toneRewriter), running = running_] {
    if (formatter && formatter->availability() == LocalIntelligenceAvailability::available) formatter->prewarm();
    if (tagger) {
      if (const auto found = models->dictationFormattingTagger(choice)) found->prewarm();
    }
    if (toneRewriter) toneRewriter->prewarm();
    running->store(false);
  });
  return true;
}

}  // namespace pellumar::app
