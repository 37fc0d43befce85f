#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "flow/textmodel/DictationTextModels.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/edit/VoiceEditInstruction.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/refine/InstantRefineResult.h"

namespace pellumar::app {

// What every dictation's text goes through between the engine and the completion flow: the quick
// refinement and the user's correction rules right after decoding,
// then, before insertion, a spoken edit of the selection or the formatting pass for the field,
// the continuation of the text before the caret, translation and snippets. Main thread, except
// the text-model work: enhanceForModeInBackground runs it on the processing's own queue and
// answers on the main thread, so that a model answer of several seconds freezes no screen.
//
// The formatting pass gets the text model of the stored formatting choice and the tone rewriter
// from the application's text models; without them it takes its rule routes. A spoken edit of a
// selection and the translation into English use the plain prompt model; without it only the
// rule edits of a selection are made, and a dictation meant to be translated keeps its words.
class TranscriptProcessing {
  Q_DECLARE_TR_FUNCTIONS(TranscriptProcessing)

 public:
  // `defaults` is the running identity's settings store (the text-model choice); `recognizer`
  // tells the language of a dictation made in "auto", for the passes that depend on it;
  // `textModels` are the application's text models (none: the rule routes).
  explicit TranscriptProcessing(const SettingsStore& defaults,
                                std::shared_ptr<const LanguageRecognizer> recognizer = nullptr,
                                std::shared_ptr<const DictationTextModels> textModels = nullptr);

  // Why a formatting choice's model cannot format now (the Models page's words), asked on the main
  // thread before a Polished dictation is formatted; none answers: the notice gives no reason.
  using UnreadyReason = std::function<std::optional<QString>(VornPolishModelChoice)>;
  void setUnreadyReason(UnreadyReason reason) { unreadyReason_ = std::move(reason); }

  // What a Polished dictation that had a text model chosen, formatted by the rules because the
  // model could not answer, tells the user; `why` is the reason, when known.
  static QString rulesFallbackNotice(const std::optional<QString>& why);

  // The time limit of one answer to a spoken edit.
  static constexpr double voiceEditTimeoutSeconds = 8.0;

  static QString translationFailedNotice() {
    return tr("Couldn't translate this dictation. It was inserted as spoken.");
  }

  // The quick refinement of an engine result (the snippets are expanded once, later, on the final
  // text), with the correction rules applied when given.
  static ProcessedTranscription refined(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                        const std::optional<CorrectionApplication>& corrections = std::nullopt,
                                        const LanguageRecognizer* recognizer = nullptr);
  // The quick refinement alone, which the correction rules then take as their text.
  static InstantRefineResult refinement(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                        const LanguageRecognizer* recognizer = nullptr);
  // refinement() with this processing's recognizer on the processing's refinement queue: its
  // patterns and the language guess take tens of milliseconds on a long text, which no screen
  // waits for. `done` runs on the main thread with the result, and never once `context` is gone.
  // Called on the main thread.
  void refineInBackground(const TranscriptionResult& result, const ActiveDictationBehavior& behavior, QObject* context,
                          std::function<void(InstantRefineResult)> done);
  const LanguageRecognizer* recognizer() const { return recognizer_.get(); }

  // The processed transcription after a spoken edit or formatting, continuation, translation and
  // snippets. A spoken edit of the selection gives the edited text, to be inserted over the
  // selection, or the selection itself when the edit left it as it was; that, and a translation
  // that failed, set completionNotice().
  ProcessedTranscription enhanceForMode(const ProcessedTranscription& processed, const ActiveDictationBehavior& behavior);

  // enhanceForMode's text and the notice it would set, touching no state of the processing: what
  // the background queue runs.
  struct Enhanced {
    ProcessedTranscription processed;
    std::optional<QString> notice;
    // Polished had a text model chosen that could not answer: the rules formatted it.
    bool fellBackToRules = false;
  };
  Enhanced enhanced(const ProcessedTranscription& processed, const ActiveDictationBehavior& behavior) const;

  // enhanceForMode on the processing's own queue: `done` runs on `context`'s (the main) thread
  // with the result, after the notice was set, and never once `context` or this processing is
  // gone. Called on the main thread.
  void enhanceForModeInBackground(ProcessedTranscription processed, ActiveDictationBehavior behavior, QObject* context,
                                  std::function<void(ProcessedTranscription)> done);

  // What the completion flow tells the user when it inserts the last processed dictation: why a
  // spoken edit left the selection unchanged, or that the dictation could not be translated.
  const std::optional<QString>& completionNotice() const { return completionNotice_; }
  void clearCompletionNotice() { completionNotice_.reset(); }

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
  // The spoken edit of `selection` that `instruction` asks for; gives the notice when the selection
  // stays as it was.
  Enhanced voiceEdited(const ProcessedTranscription& processed, const VoiceEditInstruction& instruction,
                       const QString& selection) const;
  // The text in English when the dictation asks for a translation the engine did not make while
  // decoding; sets `notice` when the translation failed.
  QString translatedIfAsked(const QString& text, const ProcessedTranscription& processed,
                            const ActiveDictationBehavior& behavior, std::optional<QString>& notice) const;

  std::optional<QString> completionNotice_;
  UnreadyReason unreadyReason_;
  // The fallback notice shown last: it is shown once, until the model answers again or the
  // reason changes.
  std::optional<QString> shownFallbackNotice_;
  // Held by the processing alone: a formatting answer that comes back after the processing went
  // finds it expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The queue of the text-model work, made at its first use; last, so that it ends (finishing the
  // work it holds) while what that work reads is still there.
  std::unique_ptr<SerialDispatchQueue> background_;
  // The queue of the quick refinements, made at their first use: its own, so that a refinement
  // (of a phrase committed while the user speaks) never waits behind a text model's answer of
  // several seconds.
  std::unique_ptr<SerialDispatchQueue> refinement_;
};

}  // namespace pellumar::app
