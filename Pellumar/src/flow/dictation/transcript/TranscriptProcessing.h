#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "flow/dictation/controller/ActiveDictationBehavior.h"
#include "flow/dictation/transcript/ProcessedTranscription.h"
#include "flow/textmodel/DictationTextModels.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/refine/InstantRefineResult.h"

namespace pellumar::app {

// What every dictation's text goes through between the engine and the completion flow: the quick
// refinement and the user's correction rules right after decoding,
// then, before insertion, a spoken edit of the selection or the formatting pass for the field,
// the continuation of the text before the caret, translation and snippets. Main thread.
//
// The formatting pass gets the text model of the stored formatting choice and the tone rewriter
// from the application's text models; without them it takes its rule routes. A spoken edit of a
// selection is unavailable, and a dictation meant to be translated keeps its words.
class TranscriptProcessing {
  Q_DECLARE_TR_FUNCTIONS(TranscriptProcessing)

 public:
  // `defaults` is the running identity's settings store (the text-model choice); `recognizer`
  // tells the language of a dictation made in "auto", for the passes that depend on it;
  // `textModels` are the application's text models (none: the rule routes).
  explicit TranscriptProcessing(const SettingsStore& defaults,
                                std::shared_ptr<const LanguageRecognizer> recognizer = nullptr,
                                std::shared_ptr<const DictationTextModels> textModels = nullptr);

  static QString voiceEditUnavailableMessage() {
    return tr("Voice edits aren't available on this computer. Your selection is unchanged.");
  }

  // The quick refinement of an engine result (the snippets are expanded once, later, on the final
  // text), with the correction rules applied when given.
  static ProcessedTranscription refined(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                        const std::optional<CorrectionApplication>& corrections = std::nullopt,
                                        const LanguageRecognizer* recognizer = nullptr);
  // The quick refinement alone, which the correction rules then take as their text.
  static InstantRefineResult refinement(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                        const LanguageRecognizer* recognizer = nullptr);
  const LanguageRecognizer* recognizer() const { return recognizer_.get(); }

  // The processed transcription after a spoken edit or formatting, continuation, translation and
  // snippets. A spoken edit that leaves the selection as it was sets voiceEditMessage().
  ProcessedTranscription enhanceForMode(const ProcessedTranscription& processed, const ActiveDictationBehavior& behavior);

  // The notice of the last spoken edit that left the selection unchanged, which the completion
  // flow shows when it inserts.
  const std::optional<QString>& voiceEditMessage() const { return voiceEditMessage_; }
  void clearVoiceEditMessage() { voiceEditMessage_.reset(); }

  // The formatting pass's request for a text, as enhanceForMode builds it.
  FormattingPass::Request formattingRequest(const QString& transcript, const ActiveDictationBehavior& behavior,
                                            const QString& modelID) const;
  // The text with the names and file names of the dictation's window repaired.
  static QString applyingContext(const QString& text, const ActiveDictationBehavior& behavior);
  // The single-word entries of the preferred vocabulary, lower-cased: formatting keeps them.
  static QStringList protectedTerms(const ActiveDictationBehavior& behavior);

 private:
  const SettingsStore& defaults_;
  std::shared_ptr<const LanguageRecognizer> recognizer_;
  std::shared_ptr<const DictationTextModels> textModels_;
  std::optional<QString> voiceEditMessage_;
};

}  // namespace pellumar::app
