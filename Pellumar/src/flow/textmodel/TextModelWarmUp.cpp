#include "flow/textmodel/TextModelWarmUp.h"

namespace pellumar::app {

TextModelWarmUp::TextModelWarmUp(std::shared_ptr<const DictationTextModels> models) : models_(std::move(models)) {}

TextModelWarmUp::~TextModelWarmUp() = default;

bool TextModelWarmUp::dictationStarted(TranscriptFormattingMode mode, VornPolishModelChoice choice) {
  // Only the Polished mode hands text to a model; the other modes never load one.
  if (mode != TranscriptFormattingMode::smart || !models_) return false;
  std::shared_ptr<const LocalLanguageModel> formatter = models_->formattingModel(choice);
  const bool tagger = VornPolishModelChoices::isFormattingTagger(choice) && models_->taggers();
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

}  // namespace pellumar::app
