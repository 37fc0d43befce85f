#pragma once

#include <atomic>
#include <memory>

#include "flow/textmodel/DictationTextModels.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar::app {

// Loads the text model (or the chosen formatting tagger) while a dictation is still being spoken, so that its formatting (and a
// professional tone) does not wait for the load when the speaker stops: the formatter's and the
// tone rewriter's warm-ups, one after the other on a thread of its own, as a warm-up blocks for as
// long as the model takes to load. At most one runs at a time; a start while one runs is dropped,
// since the model it loads is the same. Started from the main thread; the warm-up itself never
// runs there.
class TextModelWarmUp {
 public:
  explicit TextModelWarmUp(std::shared_ptr<const DictationTextModels> models);
  // Waits for a warm-up that is running.
  ~TextModelWarmUp();
  TextModelWarmUp(const TextModelWarmUp&) = delete;
  TextModelWarmUp& operator=(const TextModelWarmUp&) = delete;

  // A dictation in `mode` and the language `languageCode` began with `choice` the saved formatting
  // model: in the Polished mode, when the choice has a text model (or a tagger, for a language the
  // taggers serve), its warm-ups start unless some are running. Whether they started. Whether the
  // model's file is installed is the warm-ups' own look, off this thread.
  bool dictationStarted(TranscriptFormattingMode mode, VornPolishModelChoice choice, const QString& languageCode);
  // The warm-up of the engines (at launch, after an idle unload): in the Polished mode, for a
  // language other than Hindi, the choice's text model (when it can answer) and, for a language
  // the taggers serve, the choice's tagger; the professional tone's rewriter when `professionalTone`.
  // Whether anything was started; never when a warm-up runs already.
  bool enginesWarmedUp(TranscriptFormattingMode mode, VornPolishModelChoice choice, const QString& languageCode,
                       bool professionalTone);
  bool isRunning() const { return running_->load(); }

 private:
  std::shared_ptr<const DictationTextModels> models_;
  std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
  // Last, so that it finishes the running warm-up before the rest goes.
  SerialDispatchQueue queue_{QStringLiteral("com.pellumar.app.textModelWarmUp")};
};

}  // namespace pellumar::app
