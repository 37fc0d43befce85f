// The start of a dictation: the triggers, the history draft and the recorder coming up.
#include "flow/dictation/controller/DictationController.h"

#include <QFile>
#include <QMetaObject>

#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/storage/history/DictationDraft.h"

namespace pellumar::app {

// Triggers --------------------------------------------------------------------------------------

void DictationController::toggleRecording() {
  // The review is looked at first: while it is open the trigger confirms it and touches no
  // recorder.
  if (services_.state.phase().kind == AppState::Phase::Kind::reviewing) {
    hooks_.confirmReview();
  } else if (services_.recorder.isCaptureRunning()) {
    finishRecording();
  } else {
    beginRecording(false);
  }
}

void DictationController::beginRecording(bool startedByHold) {
  if (services_.state.isBusy()) return;
  if (hooks_.isResettingVault()) return;
  if (startedByHold && hooks_.holdGestureIsIdle()) return;
  // Without engines the start is put off: once they are configured it runs again from the top, so
  // every guard is asked anew. If there is still no registry, it ends there without a message.
  if (!services_.engines.engineRegistry()) {
    QPointer<DictationController> self(this);
    services_.engines.configureEngines([self, startedByHold] {
      if (self && self->services_.engines.engineRegistry()) self->beginRecording(startedByHold);
    });
    return;
  }
  services_.engines.warmUpEngines();
  // This desktop asks no permission for the microphone; a computer without any source to record
  // from is the case where the permission can't be had.
  if (!services_.recorder.canCapture()) {
    showError(tr("Microphone permission is unavailable."));
    hooks_.openMicrophoneSettings();
    return;
  }
  // Asked again just before the first-run flow, whose hook is called once per dictation: a start
  // that can't go on must drop out before it.
  if (services_.recorder.isCaptureRunning() || services_.state.isBusy()) return;
  const OnboardingTestStart test = hooks_.beginOnboardingTest();
  if (test.refused) return;
  // An ordinary dictation has no tag, so this also clears the tag of an earlier test.
  onboardingTestID_ = test.tag;
  startRecorder(startedByHold);
}

// Settles what the dictation is and where it goes, then hands over to callbacks: the vocabulary,
// the history draft if history is on, and last the recorder.
void DictationController::startRecorder(bool startedByHold) {
  auto& state = services_.state;
  if (services_.recorder.isCaptureRunning() || state.isBusy() || hooks_.isResettingVault()) return;
  recordingDeviceName_.reset();
  // Cleared before the starting flag goes up. Cancel and hold release set these only while that
  // flag is on, so whatever is found in them later belongs to this start.
  cancelRequested_ = quietCancelRequested_ = finishRequestedDuringStartup_ = false;
  if (hooks_.isCheckingMicrophone()) {
    showError(tr("Finish the microphone check first."));
    return;
  }
  // From here a cancel or a release is noted rather than lost. Each way out below must go through
  // endStartFlags, or the state would stay at starting and block the next hold release from
  // finishing.
  state.setStartingRecording(true);
  if (startedByHold && hooks_.holdGestureIsIdle()) {
    endStartFlags();
    return;
  }
  idleReset_.cancel();
  state.audioLevel().reset();
  // Read once per start: the recorder's options and the live samples flag both use this value, so
  // a change of the setting in between can't split them.
  liveWish_ = LiveDictationPreferences::isPreviewEnabled(services_.defaults);
  hooks_.endLongDictation();

  // The target is fixed at the start; the process, the behaviour and the history draft all come
  // from this one answer.
  const auto target = hooks_.frontmostApplication();
  dictationTargetProcessIdentifier_ = target ? target->processIdentifier : std::nullopt;
  const std::optional<QString> bundleIdentifier = target ? target->bundleIdentifier : std::nullopt;
  const std::optional<QString> appName = target ? target->name : std::nullopt;

  auto behavior = resolvedDictationBehavior(bundleIdentifier, appName);
  if (!behavior) {
    endStartFlags();
    return;
  }
  activeDictationBehavior_ = std::move(*behavior);
  editSelectionCapture_.reset();
  if (onboardingTestID_) {
    // The first run's test dictation ends on its own page: the application and the field behind
    // it have no part in it, so it is prose with nothing selected and nothing read.
    activeDictationBehavior_.destination = DictationDestination::prose;
    activeDictationBehavior_.selectedText.clear();
    activeDictationBehavior_.textBeforeCursor.clear();
    pendingEditSelection_.reset();
  }
  // The lifetime is in seconds and the age in milliseconds: a lifetime of 2 would let 1999 ms pass
  // and turn 2000 ms away. An older request is ignored and the dictation runs as an ordinary one.
  if (pendingEditSelection_ &&
      pendingEditSelection_->requestedAt.msecsTo(services_.clock.now()) < qint64(editSelectionLifetime * 1000)) {
    activeDictationBehavior_.forcesVoiceEdit = true;
    editSelectionCapture_ = pendingEditSelection_->capture;
  }
  // Used or too old, a request serves one start at most.
  pendingEditSelection_.reset();
  // A capture that answered before the start took it still counts.
  if (editSelectionCapture_ && **editSelectionCapture_) {
    const QString captured = ***editSelectionCapture_;
    QPointer<DictationController> self(this);
    // Queued so that it runs after this method has returned. An empty selection cancels the
    // dictation, and cancelRecording then meets a start already under way instead of one half set
    // up.
    QMetaObject::invokeMethod(this, [self, captured] {
      if (self) self->applyCapturedSelection(captured);
    }, Qt::QueuedConnection);
  }
  state.setLanguageProfile(activeDictationBehavior_.languageProfile);
  if (!onboardingTestID_) readFocusedField(bundleIdentifier);

  QPointer<DictationController> self(this);
  // Without history there is no draft and no recovery path, so the recorder is started from the
  // vocabulary's answer instead of the draft's.
  if (!historyEnabled()) {
    // The recording begins once the words are in: the first live window and the decode use them.
    readPreferredVocabulary([self, startedByHold] {
      if (self) self->continueWithRecorder(startedByHold, std::nullopt);
    });
    return;
  }
  // The store answers in the order it was asked: the words are in before the draft's answer
  // starts the recorder.
  readPreferredVocabulary({});
  continueWithHistory(startedByHold, bundleIdentifier, appName);
}

// Fills the draft here, then opens its record on the store's queue. The recorder starts only after
// the record exists, so a recording with history has an entry from its first moment.
void DictationController::continueWithHistory(bool startedByHold, const std::optional<QString>& bundleIdentifier,
                                              const std::optional<QString>& appName) {
  QPointer<DictationController> self(this);
  storage::DictationDraft draft;
  draft.id = QUuid::createUuid();
  draft.startedAt = services_.clock.now();
  draft.language = activeDictationBehavior_.languageProfile.inputLanguageCode;
  draft.modelID = activeDictationBehavior_.modelID;
  draft.targetBundleID = bundleIdentifier;
  draft.targetAppName = appName;
  draft.category = hooks_.categorize(bundleIdentifier, appName);
  services_.history.onStore(
      [draft](DictationHistoryAccess::OpenedStore opened) mutable -> Expected<storage::DictationDraft, storage::VaultError> {
        if (!opened) return unexpected(opened.error());
        // The recovery path depends on the draft's id and is set before begin, so the stored draft
        // names the file the recorder will write.
        draft.recoveryAudioPath = (*opened)->recoveryAudioPath(draft.id);
        if (auto begun = (*opened)->begin(draft); !begun) return unexpected(begun.error());
        return draft;
      },
      [self, startedByHold](Expected<storage::DictationDraft, storage::VaultError> begun) {
        if (!self) return;
        if (!begun) {
          self->failStart(storage::describe(begun.error()));
          return;
        }
        // From now on this id stands for the open record. Whoever ends the dictation must take it
        // out and discard, fail or finish that record.
        self->activeHistoryID_ = begun->id;
        self->continueWithRecorder(startedByHold, begun->recoveryAudioPath);
      });
}

void DictationController::continueWithRecorder(bool startedByHold, std::optional<QString> recordingPath) {
  // A test hidden while the start waited is not recorded.
  const bool testWithdrawn = onboardingTestID_ && hooks_.awaitedOnboardingTest() != onboardingTestID_;
  // Last gate before the microphone opens: a cancel, a key let go or a withdrawn test that came
  // while the store was answering ends the start with nothing recorded.
  if (cancelRequested_ || (startedByHold && hooks_.holdGestureIsIdle()) || testWithdrawn) {
    abortStart();
    return;
  }
  std::optional<LongDictationSpec> longDictation = hooks_.longDictationEngine(activeDictationBehavior_);
  DictationRecorder::StartOptions options;
  options.recordingPath = recordingPath;
  options.selectedDeviceUID = MicrophonePreferences::selectedDeviceUID(services_.defaults);
  // Either use is enough: with the preview off but a long dictation planned, the samples are still
  // captured.
  options.capturesLiveSamples = liveWish_ || longDictation.has_value();
  options.speechInputMode = activeDictationBehavior_.speechInputMode;
  options.writesAudioFile = true;
  QPointer<DictationController> self(this);
  // The recorder reports from its capture queue; the level is applied on the main thread.
  options.levelChanged = [self](double level, const AudioSpectrumMeter::Bars& bars) {
    // The bars come by reference and the call below is queued, so they are copied before this
    // callback returns.
    std::vector<double> bands(bars.begin(), bars.end());
    QMetaObject::invokeMethod(self, [self, level, bands] {
      if (self) self->levelChanged(level, bands);
    }, Qt::QueuedConnection);
  };
  services_.recorder.start(std::move(options), [self, startedByHold, recordingPath,
                                                 longDictation = std::move(longDictation)](Status<RecorderError> status) {
    if (self) self->recorderStarted(startedByHold, recordingPath, longDictation, status);
  });
}

// Runs when the recorder has answered. Only here does the dictation become listening; until then a
// failure or a cancel undoes the start.
void DictationController::recorderStarted(bool startedByHold, std::optional<QString> recordingPath,
                                          std::optional<LongDictationSpec> longDictation, Status<RecorderError> status) {
  auto& state = services_.state;
  if (!status) {
    failStart(RecorderErrors::description(status.error()));
    return;
  }
  // The recorder is already running at this point, so abortStart isn't enough: cancelDuringStart
  // stops it first.
  if (cancelRequested_) {
    cancelDuringStart(recordingPath);
    return;
  }
  // The recording file is limited to reading and writing by its owner. If that can't be set, the
  // capture is stopped first and the start then fails with a message. Without a path, or with no
  // file there yet, the step is passed over.
  if (recordingPath && QFile::exists(*recordingPath) &&
      !QFile::setPermissions(*recordingPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    QPointer<DictationController> self(this);
    services_.recorder.stop(false, [self, recordingPath](auto) {
      if (self) self->failStart(tr("The recording file could not be made private."));
    });
    return;
  }
  // Follows the preview wish and not the capture option: samples captured only for a long
  // dictation don't turn this flag on.
  liveSamplesEnabledForRecording_ = liveWish_;
  recordingDeviceName_.reset();
  // The recorder knows the device by its id; the name is looked up in the list and stays empty if
  // no entry matches.
  if (const auto device = services_.recorder.activeDeviceUID()) {
    for (const auto& candidate : services_.recorder.devices()) {
      if (candidate.id == *device) {
        recordingDeviceName_ = candidate.name;
        break;
      }
    }
  }
  state.setPhase(AppState::Phase::listening());
  hooks_.warmUpTextModels(activeDictationBehavior_);
  hooks_.beginLivePreviewSession();
  if (longDictation) hooks_.beginLongDictation(std::move(*longDictation), activeDictationBehavior_);
  holdStartedRecording_ = startedByHold;
  hooks_.refreshStartStopTitle();
  // The key may have been let go while the recorder came up. The recording is then finished at
  // once, as an ordinary short dictation, rather than left running with no key to end it.
  if (startedByHold && (finishRequestedDuringStartup_ || hooks_.holdGestureIsIdle())) finishRecording();
  endStartFlags();
}

// The cancel flags are left alone here; the next startRecorder clears them.
void DictationController::endStartFlags() {
  services_.state.setStartingRecording(false);
  finishRequestedDuringStartup_ = false;
}

// For a start that ends before the recorder was asked: there is no audio, so the draft is
// discarded whether the cancel was quiet or not.
void DictationController::abortStart() {
  onboardingTestID_.reset();
  if (activeHistoryID_) discardRecord(*std::exchange(activeHistoryID_, std::nullopt));
  dictationTargetProcessIdentifier_.reset();
  endStartFlags();
}

// Undoes a start that went wrong in the store, in the recorder or at the file's permissions. The
// message comes last, when the start flags are already down.
void DictationController::failStart(const QString& message) {
  liveSamplesEnabledForRecording_ = false;
  if (activeHistoryID_) {
    discardRecord(*std::exchange(activeHistoryID_, std::nullopt));
    dictationTargetProcessIdentifier_.reset();
  }
  endStartFlags();
  showError(message);
}

}  // namespace pellumar::app
