#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/state/HUDNotice.h"
#include "flow/completion/CompletionFlow.h"
#include "flow/completion/HistoryBookkeeping.h"
#include "flow/completion/PastedSpellingWatcher.h"
#include "flow/completion/ReviewConfirmation.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/finishing/DictationFinishing.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "flow/insertion/DictationInsertion.h"
#include "flow/insertion/LastDictationActions.h"
#include "flow/live/LiveDictationCompletion.h"
#include "flow/live/LivePreviewController.h"
#include "flow/longdictation/LongDictationHost.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "flow/recovery/HistoryRetry.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "flow/recovery/RecoveryExpiry.h"
#include "flow/recovery/TranscriptionFailureHandler.h"

namespace pellumar::app {

// What happens to a dictation after its recorder stopped, put together once: the finish that
// decodes it, the completion that keeps its record and hands its text on, the insertion into the
// application that had the focus, the failure path and the recovery-audio expiry. It owns the
// records in flight (the one being transcribed, the ones that must not persist) for all of them.
// Main thread.
class DictationPipeline final : public QObject {
 public:
  struct Services {
    AppState& state;
    DictationController& controller;
    DictationRecorder& recorder;
    DictationEngineHost& engines;
    DictationHistoryAccess& history;
    DictationClock& clock;
    SettingsStore& defaults;
    // The long dictation of the recording that stops, if it was decoded while recorded.
    LongDictationHost& longDictation;
    // Reads the target's field and window; a history retry asks it which applications a
    // record's window belongs to.
    FocusedFieldSource& fields;
    // A dictation was stored, changed or deleted in the history.
    RequiredHook<void()> dictationDataChanged{"DictationPipeline::Services.dictationDataChanged"};
    // The tray menu's start/stop item follows the dictation's phase.
    RequiredHook<void()> refreshStartStopTitle{"DictationPipeline::Services.refreshStartStopTitle"};
    // The overlay's notice (the chosen engine failed and another wrote the text).
    RequiredHook<void(HUDNotice notice, double seconds)> showHUDNotice{"DictationPipeline::Services.showHUDNotice"};
    // Tells the language of a dictation made in "auto"; absent: such look-ups stay unresolved.
    std::shared_ptr<const LanguageRecognizer> recognizer;
    // The application's text models; absent: the formatting and tone passes take their rule routes.
    std::shared_ptr<const DictationTextModels> textModels;
    // Takes the keyboard from the overlay before the text goes in; whether the overlay held it.
    RequiredHook<bool()> releaseOverlayFocus{"DictationPipeline::Services.releaseOverlayFocus"};
    // The first-run flow, whose test dictations end on its page instead of in an application.
    OnboardingViewModel* onboarding = nullptr;
    // A dictation ended without audible speech from the named input device.
    RequiredHook<void(const QString& deviceName)> setLastQuietDevice{"DictationPipeline::Services.setLastQuietDevice"};
    // The word check a finished dictation's recording is listened to again with; absent: none.
    WordCheckService* wordCheck = nullptr;
    // Whether the History screen is erasing the store: a retry must not write into it.
    RequiredHook<bool()> isResettingHistory{"DictationPipeline.isResettingHistory"};
    // A transcription recorded a benchmark: the model manager reads them again.
    RequiredHook<void()> refreshBenchmarks{"DictationPipeline.refreshBenchmarks"};
    // Why a formatting choice's model cannot format now, as the Models page says it: a Polished
    // dictation formatted by the rules instead tells the user.
    RequiredHook<std::optional<QString>(VornPolishModelChoice)> formattingUnreadyReason{
        "DictationPipeline.formattingUnreadyReason"};
    // The reader of the user's copies, which the watcher of pasted spellings looks at off the main
    // thread; made once, with the pipeline.
    RequiredHook<std::unique_ptr<platform::CopiedTextReader>()> makeCopiedTextReader{
        "DictationPipeline::Services.makeCopiedTextReader"};
    // The overlay's presentation, for how long a success stays on screen; none before it is built.
    RequiredHook<std::optional<OverlayKind>()> overlayKind{"DictationPipeline.overlayKind"};
  };

  DictationPipeline(Services services, std::unique_ptr<DesktopTextTarget> target, QObject* parent = nullptr);
  ~DictationPipeline() override;

  // The text passes every dictation goes through; a long dictation prepares its polish ahead with them.
  const TranscriptProcessing& processing() const { return processing_; }
  TranscriptProcessing& processing() { return processing_; }
  DictationFinisher& finisher() { return *finishing_; }
  DictationCompletionSink& completion() { return *completion_; }

  std::optional<QUuid> transcribingHistoryID() const;
  QSet<QUuid> nonPersistentHistoryIDs() const { return records_.nonPersistentHistoryIDs; }
  std::optional<QFuture<void>> historyBookkeeping() const { return bookkeeping_->running(); }
  RecoveryExpiry& recoveryExpiry() { return *expiry_; }
  DesktopTextTarget& target() { return *target_; }
  ReviewConfirmation& review() { return *review_; }
  // Copy and paste the last dictation again, through the same inserter and with the same ends.
  LastDictationActions& lastDictation() { return *lastDictation_; }
  // Transcribes a failed dictation's recording again, into the same record, as a dictation is.
  HistoryRetry& retry() { return *retry_; }
  // The words shown while recording, and the phrases commit on pause types at each pause.
  LivePreviewController& livePreview() { return *livePreview_; }
  LiveDictationCompletion& liveCompletion() { return *liveCompletion_; }

 private:
  class InsertionStep;

  // Why a paste was refused: a password field, or an application holding the keyboard.
  QString secureInputAdvice() const;
  // Keeps a finished dictation's recording in the audio history when the user has one.
  void archiveRecordingIfEnabled(const QUuid& historyID);

  Services services_;
  std::unique_ptr<DesktopTextTarget> target_;
  InFlightHistoryRecords records_;
  TranscriptProcessing processing_;
  std::unique_ptr<RecoveryExpiry> expiry_;
  std::unique_ptr<TranscriptionFailureHandler> failures_;
  std::unique_ptr<platform::CopiedTextReader> copiedText_;
  std::unique_ptr<PastedSpellingWatcher> pastedSpelling_;
  std::unique_ptr<DictationInsertion> insertion_;
  std::unique_ptr<InsertionStep> insertionStep_;
  std::unique_ptr<LastDictationActions> lastDictation_;
  std::unique_ptr<HistoryBookkeeping> bookkeeping_;
  std::unique_ptr<ReviewConfirmation> review_;
  std::unique_ptr<CompletionFlow> completion_;
  std::unique_ptr<LivePreviewController> livePreview_;
  std::unique_ptr<LiveDictationCompletion> liveCompletion_;
  std::unique_ptr<DictationFinishing> finishing_;
  std::unique_ptr<HistoryRetry> retry_;
};

}  // namespace pellumar::app
