// The stop of a running dictation, which hands the recording to the finisher.
#include "flow/dictation/controller/DictationController.h"

namespace pellumar::app {

// A release during the start can't stop a recorder that isn't up yet; it is noted, and
// recorderStarted finishes the recording when it gets there.
void DictationController::finishHoldRecordingOrDefer() {
  if (services_.state.isStartingRecording()) {
    finishRequestedDuringStartup_ = true;
    return;
  }
  // Only a recording begun by a hold ends with the release; one started by the toggle goes on.
  if (services_.recorder.isCaptureRunning() && holdStartedRecording_) finishRecording();
}

void DictationController::finishRecording() {
  auto& state = services_.state;
  // The stop answers later, so a second request in between finds the stopping flag and does
  // nothing.
  if (!services_.recorder.isCaptureRunning() || state.isStoppingRecording()) return;
  state.setStoppingRecording(true);
  state.setListeningHint(std::nullopt);
  holdStartedRecording_ = false;
  hooks_.resetHoldGesture();
  idleReset_.cancel();
  // The callback keeps this copy, so later changes to the active behaviour don't reach the finish.
  // The trace is new, begins at this request, and is shared by both copies.
  ActiveDictationBehavior behavior = activeDictationBehavior_;
  behavior.performanceTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  behavior.performanceTrace->mark(DictationPerformanceTrace::Stage::finishRequested,
                                  DictationPerformanceTrace::uptimeNanoseconds());
  activeDictationBehavior_.performanceTrace = behavior.performanceTrace;
  // Copied, not taken out: the member still names the record while the stop is under way.
  const auto historyID = activeHistoryID_;
  QPointer<DictationController> self(this);
  services_.recorder.stop(true, [self, behavior, historyID](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    if (behavior.performanceTrace)
      behavior.performanceTrace->mark(DictationPerformanceTrace::Stage::captureStopped,
                                      DictationPerformanceTrace::uptimeNanoseconds());
    if (self->finisher_) {
      // On this path the stopping flag, the phase and the active behaviour are not reset here; the
      // finisher takes over with them in place.
      self->finisher_->finish(FinishedRecording{recorded, historyID, behavior});
      return;
    }
    // Nothing decodes yet: the recording ends as if it had been canceled.
    self->activeHistoryID_.reset();
    if (historyID) self->archiveCanceledRecording(recorded, *historyID);
    else deleteRecording(recorded);
    self->services_.state.setStoppingRecording(false);
    self->services_.state.setPhase(AppState::Phase::idle());
    self->resetActiveDictationBehavior();
  });
}

}  // namespace pellumar::app
