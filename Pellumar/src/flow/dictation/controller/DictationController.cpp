/*
 * Sets up the controller and covers what can interrupt a dictation from outside: a lost
 * microphone, a live preview switched midway, and failures that must be shown. Losing the
 * microphone in use takes the history record away from the controller, stops the recorder, resets
 * the frozen behaviour and ends in the error display, which later returns to idle through the
 * shared idle reset. Writes to the history run as closures handed to the store, so their failures
 * reach the log and not the user.
 */
#include "flow/dictation/controller/DictationController.h"

#include <QFile>
#include <QLoggingCategory>

#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {

Q_LOGGING_CATEGORY(dictationLog, PELLUMAR_LOG_SUBSYSTEM ".Dictation")


}  // namespace

// The idle reset's callback binds to the engine host itself, not to the by-value parameter, so it
// stays valid after the constructor returns. The host must outlive this controller.
DictationController::DictationController(Services services, DictationControllerHooks hooks, QObject* parent)
    : QObject(parent),
      services_(services),
      hooks_(std::move(hooks)),
      idleReset_(services.state, services.clock, [&engines = services.engines] { engines.scheduleIdleUnload(); }),
      activeDictationBehavior_(ActiveDictationBehavior::global(services.defaults)) {
  QPointer<DictationController> self(this);
  services_.recorder.setDeviceLostHandler([self](const QString& deviceUID) {
    if (self) self->microphoneDisconnected(deviceUID);
  });
}

// The recorder is held by reference and can outlive the controller, so its handler is emptied
// here.
DictationController::~DictationController() { services_.recorder.setDeviceLostHandler({}); }

bool DictationController::historyEnabled() const {
  return storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
}

bool DictationController::retainsFailedAudio() const {
  return storage::HistoryPreferences(services_.defaults).retainsFailedAudio();
}

// No recording, or one with an empty path, leaves nothing to delete. The result of the removal is
// ignored.
void DictationController::deleteRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded) {
  if (recorded && !recorded->path.isEmpty()) QFile::remove(recorded->path);
}

void DictationController::logHistoryFailure(const storage::VaultError& error) {
  qCWarning(dictationLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(error)));
}

void DictationController::discardRecord(const QUuid& historyID) {
  services_.history.onOpenStore([historyID](storage::DictationVault& vault) {
    if (auto status = vault.discard(historyID); !status) logHistoryFailure(status.error());
  });
}

// The time of failure is read when this is called, not when the store gets to the closure, so a
// busy store does not shift it.
void DictationController::markRecordFailed(const QUuid& historyID, const QString& message, bool retainAudio) {
  // Keeping the audio seals the whole recording, which takes a while for a long one.
  services_.history.onOpenStore([historyID, message, retainAudio, now = services_.clock.now()](storage::DictationVault& vault) {
    if (auto marked = vault.markFailed(historyID, message, retainAudio, now); !marked) logHistoryFailure(marked.error());
  });
}


// Microphones -----------------------------------------------------------------------------------

void DictationController::microphoneConnected() { hooks_.refreshMicrophones(); }

void DictationController::livePreviewSwitched(bool enabled) {
  if (!services_.recorder.isCaptureRunning()) {
    services_.state.setLiveTranscriptPreview(QString());
    return;
  }
  services_.recorder.setCapturesLiveSamples(enabled);
  liveSamplesEnabledForRecording_ = enabled;
  if (enabled) {
    hooks_.beginLivePreviewSession();
  } else {
    hooks_.resetLivePreviewSession();
  }
}

void DictationController::microphoneDisconnected(const QString& deviceUID) {
  hooks_.refreshMicrophones();
  const auto active = services_.recorder.activeDeviceUID();
  // The microphone list is refreshed for any lost device, but a recording ends only if it runs on
  // that very one.
  if (!services_.recorder.isCaptureRunning() || !active || *active != deviceUID) return;
  idleReset_.cancel();
  liveSamplesEnabledForRecording_ = false;
  hooks_.resetLivePreviewSession();
  hooks_.endLongDictation();
  // Taking the identifier out now leaves the record to the stop callback alone; a finish arriving
  // later finds none.
  const auto historyID = std::exchange(activeHistoryID_, std::nullopt);
  holdStartedRecording_ = false;
  // The stop is asked for first, so that the error below ends the recording instead of being
  // shown beside it.
  QPointer<DictationController> self(this);
  services_.recorder.stop(false, [self, historyID](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    // Without a history record nothing refers to the audio file, so it is deleted.
    if (!historyID) {
      deleteRecording(recorded);
      return;
    }
    self->markRecordFailed(*historyID,
                           tr("The selected microphone disconnected. Reconnect it or choose another microphone in Dictation."),
                           self->retainsFailedAudio());
    self->hooks_.scheduleRecoveryExpiry();
  });
  services_.state.audioLevel().reset();
  resetActiveDictationBehavior();
  hooks_.refreshStartStopTitle();
  hooks_.dictationDataChanged();
  showError(tr("The selected microphone disconnected. Reconnect it or choose another microphone in Dictation."));
}

void DictationController::levelChanged(double level, const std::vector<double>& bands) {
  services_.state.audioLevel().report(level, bands);
}

// Errors ----------------------------------------------------------------------------------------

void DictationController::showError(const QString& message, bool noSpeech, ErrorRemedy remedy) {
  auto& state = services_.state;
  if (onboardingTestID_) hooks_.reportOnboardingTestError(message);
  // Both conditions must hold: an error raised in another phase, or with no capture running, takes
  // over the phase below.
  if (services_.recorder.isCaptureRunning() && state.phase().kind == AppState::Phase::Kind::listening) {
    // The recording goes on: its phase, overlay, Escape key and marker stay as they are.
    HUDNotice notice;
    notice.title = message;
    hooks_.showHUDNotice(std::move(notice), errorResetDelay);
    return;
  }
  // The no-speech flag and the remedy are in place before the phase turns to error.
  state.setErrorIsNoSpeech(noSpeech);
  state.setErrorRemedy(remedy);
  state.setPhase(AppState::Phase::error(message));
  hooks_.refreshStartStopTitle();
  // A no-speech message gives way to idle after 0.9 seconds, any other after 4.
  scheduleIdleReset(noSpeech ? noSpeechResetDelay : errorResetDelay);
}

void DictationController::scheduleIdleReset(double seconds) { idleReset_.schedule(seconds); }

}  // namespace pellumar::app
