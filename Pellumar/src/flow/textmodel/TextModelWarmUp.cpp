#include "flow/textmodel/TextModelWarmUp.h"

namespace pellumar::app {

TextModelWarmUp::TextModelWarmUp(std::shared_ptr<const DictationTextModels> models) : models_(std::move(models)) {}

TextModelWarmUp::~TextModelWarmUp() = default;

bool TextModelWarmUp::dictationStarted(TranscriptFormattingMode mode, VornPolishModelChoice choice) {
  // Only the Polished mode hands text to a model; the other modes never load one.
  if (mode != TranscriptFormattingMode::smart || !models_) return false;
  std::shared_ptr<const LocalLanguageModel> formatter = models_->formattingModel(choice);
  if (!formatter) return false;
  if (running_->exchange(true)) return false;
  queue_.post([formatter = std::move(formatter), toneRewriter = models_->toneRewriter(), running = running_] {
    formatter->prewarm();
    if (toneRewriter) toneRewriter->prewarm();
    running->store(false);
  });
  return true;
}

}  // namespace pellumar::app
