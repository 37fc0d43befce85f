#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "flow/state/AppState.h"
#include "flow/completion/DictationIdleReset.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/controller/DictationControllerHooks.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/recording/FinishedRecording.h"
#include "flow/dictation/target/FocusedFieldSource.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Runs one dictation at a time on the main thread: turns a trigger into a running recording,
// freezes the dictation's behaviour, cancels, runs the edit-selection flow, reacts to a lost
// microphone and shows failures. Stopping hands the recording to the finisher. Every step that
// waits (the history store, the recorder, the field reads) continues in a callback on the main
// thread, and triggers arriving meanwhile are recorded in flags that the start honours at fixed
// points.
class DictationController final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    AppState& state;
    DictationRecorder& recorder;
    DictationEngineHost& engines;
    DictationHistoryAccess& history;
    FocusedFieldSource& fields;
    DictationClock& clock;
    // The running identity's settings store, which also holds the history settings.
    SettingsStore& defaults;
  };

  static inline const QString canceledMessage = QStringLiteral("Canceled with Escape.");
  // Names the settings page where the microphone is chosen; there is no page called Audio, and the
  // History's Audio tab holds the archived recordings, not the microphone.
  static inline const QString disconnectedMessage =
      QStringLiteral("The selected microphone disconnected. Reconnect it or choose another microphone in Dictation.");
  static inline const QString microphoneUnavailableMessage = QStringLiteral("Microphone permission is unavailable.");
  static inline const QString microphoneCheckMessage = QStringLiteral("Finish the microphone check first.");
  static constexpr double editSelectionLifetime = 3.0;
  static constexpr double minimumKeptCancelSeconds = 0.5;
  static constexpr double noSpeechResetDelay = 0.9;
  static constexpr double errorResetDelay = 4.0;

  DictationController(Services services, DictationControllerHooks hooks, QObject* parent = nullptr);
  ~DictationController() override;

  void setFinisher(DictationFinisher* finisher) { finisher_ = finisher; }

  // Triggers.
  void toggleRecording();
  void beginRecording(bool startedByHold);
  void finishRecording();
  // A hold ended: during a start only noted, otherwise the hold's recording is finished.
  void finishHoldRecordingOrDefer();
  void cancelRecording(bool quietly);
  void toggleEditSelection();
  void warmUpEngines() { services_.engines.warmUpEngines(); }

  // Devices.
  void microphoneConnected();
  // Live preview was switched in the settings: a recording under way starts or ends its preview
  // now; otherwise the preview text of the last one goes.
  void livePreviewSwitched(bool enabled);
  void microphoneDisconnected(const QString& deviceUID);

  // The recorder's level report, on the main thread.
  void levelChanged(double level, const std::vector<double>& bands);

  // The one sink of dictation failures. While a recording runs the message is shown beside it as
  // a notice and the recording keeps its phase, overlay, Escape handling and marker. `remedy` is
  // the step the overlay offers beside the message.
  void showError(const QString& message, bool noSpeech = false, ErrorRemedy remedy = ErrorRemedy::none);

  void resetActiveDictationBehavior();
  // The one pending return to idle, shared with the completion of a dictation.
  DictationIdleReset& idleReset() { return idleReset_; }
  void dropEditWithoutSelection(std::optional<DictationRecorder::RecordedAudio> recorded);

  // Read by the finishing flow and the screens.
  bool isCaptureRunning() const { return services_.recorder.isCaptureRunning(); }
  bool holdStartedRecording() const { return holdStartedRecording_; }
  const ActiveDictationBehavior& activeDictationBehavior() const { return activeDictationBehavior_; }
  ActiveDictationBehavior& activeDictationBehavior() { return activeDictationBehavior_; }
  const std::optional<QUuid>& activeHistoryID() const { return activeHistoryID_; }
  const std::optional<QString>& recordingDeviceName() const { return recordingDeviceName_; }
  std::optional<qint64> dictationTargetProcessIdentifier() const { return dictationTargetProcessIdentifier_; }
  bool liveSamplesEnabledForRecording() const { return liveSamplesEnabledForRecording_; }
  bool isEditSelectionPending() const { return editSelectionCapture_.has_value(); }
  int focusedFieldGeneration() const { return focusedFieldGeneration_; }
  int dictationContextGeneration() const { return dictationContextGeneration_; }
  // Resolved once the focused-field read of this dictation has answered (or was dropped).
  using FieldReadCompletion = CancellableResult<std::monostate, CancellationError>;
  std::shared_ptr<FieldReadCompletion> focusedFieldReadCompletion() const { return focusedFieldReadCompletion_; }
  // A stop that gave up waiting for the field read drops its late result and the context after it.
  void abandonFocusedFieldRead();

  // For the finish of a dictation, and for the clean-up at quit that closes the running
  // recording's record itself: the history record it now owns (cleared here), whether live
  // samples were captured (cleared too), and the edit-selection capture's text once it answers
  // (nothing when this dictation edits no selection).
  std::optional<QUuid> takeActiveHistoryID() { return std::exchange(activeHistoryID_, std::nullopt); }
  bool takeLiveSamplesEnabledForRecording() { return std::exchange(liveSamplesEnabledForRecording_, false); }
  void takeEditSelection(std::function<void(std::optional<QString>)> done);
  // The tag of the first-run test this dictation is, if it is one; the completion clears it.
  const std::optional<QUuid>& onboardingTestID() const { return onboardingTestID_; }
  void clearOnboardingTestID() { onboardingTestID_.reset(); }

 private:
  struct PendingEditSelection {
    // The capture under way; it holds the selected text once the capture has answered.
    std::shared_ptr<std::optional<QString>> capture;
    QDateTime requestedAt;
  };

  void startRecorder(bool startedByHold);
  void continueWithHistory(bool startedByHold, const std::optional<QString>& bundleIdentifier,
                           const std::optional<QString>& appName);
  void continueWithRecorder(bool startedByHold, std::optional<QString> recordingPath);
  void recorderStarted(bool startedByHold, std::optional<QString> recordingPath,
                       std::optional<LongDictationSpec> longDictation, Status<RecorderError> status);
  void cancelDuringStart(std::optional<QString> recordingPath);
  void abortStart();
  void failStart(const QString& message);
  void endStartFlags();
  std::optional<ActiveDictationBehavior> resolvedDictationBehavior(const std::optional<QString>& bundleIdentifier,
                                                                   const std::optional<QString>& appName);
  void readFocusedField(const std::optional<QString>& bundleIdentifier);
  // Reads the preferred words of this dictation's language from the store's queue, never waiting
  // for it; `then` runs on the main thread once they are in the behaviour (or there are none).
  void readPreferredVocabulary(std::function<void()> then);
  void applyPreferredVocabulary(const QStringList& words);
  void applyDictationContext(const DictationContext& context);
  void archiveCanceledRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded, const QUuid& historyID);
  void discardRecord(const QUuid& historyID);
  void markRecordFailed(const QUuid& historyID, const QString& message, bool retainAudio);
  void applyCapturedSelection(const QString& text);
  void scheduleIdleReset(double seconds);
  bool historyEnabled() const;
  bool retainsFailedAudio() const;
  static void deleteRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded);
  static void logHistoryFailure(const storage::VaultError& error);

  Services services_;
  DictationControllerHooks hooks_;
  DictationFinisher* finisher_ = nullptr;
  DictationIdleReset idleReset_;

  ActiveDictationBehavior activeDictationBehavior_;
  bool holdStartedRecording_ = false;
  bool cancelRequested_ = false;
  bool quietCancelRequested_ = false;
  bool finishRequestedDuringStartup_ = false;
  bool liveSamplesEnabledForRecording_ = false;
  bool liveWish_ = false;
  std::optional<QString> recordingDeviceName_;
  std::optional<QUuid> activeHistoryID_;
  std::optional<QUuid> onboardingTestID_;
  std::optional<qint64> dictationTargetProcessIdentifier_;
  std::optional<PendingEditSelection> pendingEditSelection_;
  std::optional<std::shared_ptr<std::optional<QString>>> editSelectionCapture_;
  struct EditSelectionWaiter {
    std::shared_ptr<std::optional<QString>> capture;
    std::function<void(std::optional<QString>)> done;
  };
  std::optional<EditSelectionWaiter> editSelectionWaiter_;
  int focusedFieldGeneration_ = 0;
  int dictationContextGeneration_ = 0;
  int preferredVocabularyGeneration_ = 0;
  std::shared_ptr<FieldReadCompletion> focusedFieldReadCompletion_;
};

}  // namespace pellumar::app
