// Editing the selected text by voice: the capture of the selection and its hand-over to the finish.
#include "flow/dictation/controller/DictationController.h"

namespace pellumar::app {

// Edit selection --------------------------------------------------------------------------------

void DictationController::toggleEditSelection() {
  // One trigger serves three moments: it confirms an open review, finishes a running capture, or
  // starts a new edit.
  auto& state = services_.state;
  if (state.phase().kind == AppState::Phase::Kind::reviewing) {
    hooks_.confirmReview();
    return;
  }
  if (services_.recorder.isCaptureRunning()) {
    finishRecording();
    return;
  }
  if (state.isBusy() || state.isStartingRecording() || hooks_.isResettingVault()) return;
  // The slot is shared with the capture's callback. Empty means no answer yet; an empty string
  // means the answer came and nothing was selected.
  auto capture = std::make_shared<std::optional<QString>>();
  pendingEditSelection_ = PendingEditSelection{capture, services_.clock.now()};
  QPointer<DictationController> self(this);
  hooks_.captureSelection([self, capture](QString text) {
    *capture = text;
    // Comparing the slot's pointer ties an answer to its own request: a late answer to an earlier
    // one matches neither the waiter nor the current capture and changes nothing.
    if (self && self->editSelectionWaiter_ && self->editSelectionWaiter_->capture == capture) {
      auto waiter = *std::exchange(self->editSelectionWaiter_, std::nullopt);
      waiter.done(text);
      return;
    }
    if (self && self->editSelectionCapture_ && *self->editSelectionCapture_ == capture) self->applyCapturedSelection(text);
  });
  // The start doesn't wait for the selection; both run side by side, and either may be ready
  // first.
  beginRecording(false);
}

// Answers at once with nothing if this is no voice edit, at once with the text if the capture has
// answered, and otherwise leaves a waiter that the capture's callback calls.
void DictationController::takeEditSelection(std::function<void(std::optional<QString>)> done) {
  if (!activeDictationBehavior_.forcesVoiceEdit || !editSelectionCapture_) {
    done(std::nullopt);
    return;
  }
  auto capture = *std::exchange(editSelectionCapture_, std::nullopt);
  if (*capture) {
    done(**capture);
    return;
  }
  editSelectionWaiter_ = EditSelectionWaiter{std::move(capture), std::move(done)};
}

void DictationController::applyCapturedSelection(const QString& text) {
  if (!editSelectionCapture_) return;
  // A selection of blanks counts as none, but a real one is stored untrimmed.
  if (!text.trimmed().isEmpty()) {
    activeDictationBehavior_.selectedText = text;
  } else {
    dropEditWithoutSelection(std::nullopt);
  }
}

// Without a recording the dictation is still starting or running, so it is canceled the ordinary
// way. With one the recorder has already stopped, and the cleanup is done here instead.
void DictationController::dropEditWithoutSelection(std::optional<DictationRecorder::RecordedAudio> recorded) {
  editSelectionCapture_.reset();
  activeDictationBehavior_.forcesVoiceEdit = false;
  if (!recorded) {
    cancelRecording(false);
  } else {
    if (!activeHistoryID_) {
      deleteRecording(recorded);
    } else {
      archiveCanceledRecording(recorded, *std::exchange(activeHistoryID_, std::nullopt));
    }
    services_.recorder.releaseCapturedSamples();
    hooks_.resetLivePreviewSession();
    resetActiveDictationBehavior();
  }
  showError(tr("Select some text first, then press ") + hooks_.editSelectionShortcutName() + tr(" and say the change."));
}

}  // namespace pellumar::app
