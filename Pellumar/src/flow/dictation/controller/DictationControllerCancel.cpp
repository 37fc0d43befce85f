// The cancel of a dictation, during its start or while it records, and what is kept of it.
#include "flow/dictation/controller/DictationController.h"

namespace pellumar::app {

// Cancellation ----------------------------------------------------------------------------------

void DictationController::cancelDuringStart(std::optional<QString> recordingPath) {
  Q_UNUSED(recordingPath);
  QPointer<DictationController> self(this);
  // The file to keep or delete comes from the recorder's answer, so the path given at the start
  // isn't needed here.
  services_.recorder.stop(false, [self](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    self->liveSamplesEnabledForRecording_ = false;
    if (self->quietCancelRequested_) {
      deleteRecording(recorded);
      // The id is taken out of the member before the record goes, so no later step can find a
      // record that is already gone.
      if (self->activeHistoryID_) self->discardRecord(*std::exchange(self->activeHistoryID_, std::nullopt));
      self->quietCancelRequested_ = false;
    } else if (self->activeHistoryID_) {
      const QUuid id = *std::exchange(self->activeHistoryID_, std::nullopt);
      // Whatever was recorded is kept, however short: the user asked before it could be judged.
      self->markRecordFailed(id, tr("Canceled with Escape."), recorded.has_value() && self->retainsFailedAudio());
      self->hooks_.scheduleRecoveryExpiry();
      self->hooks_.dictationDataChanged();
    } else {
      // Without a history record nothing would lead back to the audio, so it goes.
      deleteRecording(recorded);
    }
    self->dictationTargetProcessIdentifier_.reset();
    self->endStartFlags();
  });
}


// Has two ways out. While the recorder is still coming up, the wish is only noted, and
// continueWithRecorder or recorderStarted acts on it. Once capture runs, the recorder is stopped
// here and its answer decides about the recording.
void DictationController::cancelRecording(bool quietly) {
  auto& state = services_.state;
  state.setListeningHint(std::nullopt);
  if (!services_.recorder.isCaptureRunning()) {
    if (!state.isStartingRecording()) return;
    cancelRequested_ = true;
    quietCancelRequested_ = quietly;
    return;
  }
  if (activeDictationBehavior_.performanceTrace)
    activeDictationBehavior_.performanceTrace->mark(DictationPerformanceTrace::Stage::canceled,
                                                    DictationPerformanceTrace::uptimeNanoseconds());
  idleReset_.cancel();
  // Taken before the stop, whose answer comes through a callback: the callback works on its own
  // copy and the member is free at once.
  const auto historyID = std::exchange(activeHistoryID_, std::nullopt);
  holdStartedRecording_ = false;
  hooks_.resetHoldGesture();
  state.setListeningHint(std::nullopt);
  liveSamplesEnabledForRecording_ = false;
  hooks_.resetLivePreviewSession();
  hooks_.endLongDictation();
  QPointer<DictationController> self(this);
  services_.recorder.stop(false, [self, historyID, quietly](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    // A quiet cancel drops audio and record; without a record only the audio is there to drop;
    // otherwise the length decides in archiveCanceledRecording.
    if (historyID && quietly) {
      deleteRecording(recorded);
      self->discardRecord(*historyID);
    } else if (!historyID) {
      deleteRecording(recorded);
    } else {
      self->archiveCanceledRecording(recorded, *historyID);
    }
    self->services_.state.audioLevel().reset();
    self->services_.state.setPhase(AppState::Phase::idle());
    self->resetActiveDictationBehavior();
    self->hooks_.refreshStartStopTitle();
  });
}

// Keeps the record as failed only if failed audio is retained, a recording came back and it is
// long enough. All other cases end in discardRecord.
void DictationController::archiveCanceledRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded,
                                                   const QUuid& historyID) {
  if (retainsFailedAudio() && recorded) {
    const auto length = AudioRecorder::duration(recorded->path);
    // A length that can't be read counts as too short. The limit itself is still kept: with a
    // minimum of 2 seconds, 2.0 stays and 1.9 goes.
    if (length && *length >= minimumKeptCancelSeconds) {
      markRecordFailed(historyID, tr("Canceled with Escape."), true);
      hooks_.scheduleRecoveryExpiry();
      hooks_.dictationDataChanged();
      return;
    }
    deleteRecording(recorded);
  }
  discardRecord(historyID);
}

}  // namespace pellumar::app
