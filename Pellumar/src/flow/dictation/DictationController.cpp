/*
 * Takes a dictation from its trigger through the recorder's start to its end, which is a handover
 * to the finisher, a cancellation or a failure. A start passes through several asynchronous steps
 * (engine setup, history record, recorder), so a cancel or key release arriving meanwhile is kept
 * in flags that the later steps read. activeHistoryID_ names the record of the current dictation,
 * and whoever ends the dictation takes it out first. Answers about the focused field and window
 * arrive on their own time and are matched by generation numbers, so that a late one can't change
 * the next dictation.
 */
#include "flow/dictation/DictationController.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>

#include "flow/dictation/RecognizerContext.h"
#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/storage/history/DictationDraft.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {

Q_LOGGING_CATEGORY(dictationLog, PELLUMAR_LOG_SUBSYSTEM ".Dictation")


}  // namespace

// The services are held by reference and must outlive the controller. The callback given to
// idleReset_ captures the engines reference itself, not the controller.
DictationController::DictationController(Services services, DictationControllerHooks hooks, QObject* parent)
    : QObject(parent),
      services_(services),
      hooks_(std::move(hooks)),
      idleReset_(services.state, services.clock, [&engines = services.engines] { engines.scheduleIdleUnload(); }),
      activeDictationBehavior_(ActiveDictationBehavior::global(services.defaults)) {
  // The recorder keeps this handler beyond the constructor, so it holds a guarded pointer that
  // turns null when the controller is destroyed.
  QPointer<DictationController> self(this);
  services_.recorder.setDeviceLostHandler([self](const QString& deviceUID) {
    if (self) self->microphoneDisconnected(deviceUID);
  });
}

// An empty handler replaces the constructor's, since the recorder isn't owned here and may live
// on.
DictationController::~DictationController() { services_.recorder.setDeviceLostHandler({}); }

bool DictationController::historyEnabled() const {
  return storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
}

// Read from the settings at each call, so a switch changed during a recording already counts when
// that recording is canceled or fails.
bool DictationController::retainsFailedAudio() const {
  return storage::HistoryPreferences(services_.defaults).retainsFailedAudio();
}

// A missing recording or an empty path is a no-op, so callers pass on whatever the recorder
// returned without checking it.
void DictationController::deleteRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded) {
  if (recorded && !recorded->path.isEmpty()) QFile::remove(recorded->path);
}

void DictationController::logHistoryFailure(const storage::VaultError& error) {
  qCWarning(dictationLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(error)));
}

// The store task captures just the id and no controller pointer, so it can still run after the
// controller is gone. A failure is logged and not reported to the caller.
void DictationController::discardRecord(const QUuid& historyID) {
  services_.history.onOpenStore([historyID](storage::DictationVault& vault) {
    if (auto status = vault.discard(historyID); !status) logHistoryFailure(status.error());
  });
}

// The clock is read when the task is created, so the failure carries the time it was asked for,
// even if the store gets to it later.
void DictationController::markRecordFailed(const QUuid& historyID, const QString& message, bool retainAudio) {
  // Keeping the audio seals the whole recording, which takes a while for a long one.
  services_.history.onOpenStore([historyID, message, retainAudio, now = services_.clock.now()](storage::DictationVault& vault) {
    if (auto marked = vault.markFailed(historyID, message, retainAudio, now); !marked) logHistoryFailure(marked.error());
  });
}

// Triggers --------------------------------------------------------------------------------------

void DictationController::toggleRecording() {
  // Reviewing is tested first because the same trigger confirms a waiting transcript; otherwise it
  // ends a running capture or begins a new one.
  if (services_.state.phase().kind == AppState::Phase::Kind::reviewing) {
    hooks_.confirmReview();
  } else if (services_.recorder.isCaptureRunning()) {
    finishRecording();
  } else {
    beginRecording(false);
  }
}

// Checks whether a dictation may start at all. With startedByHold the key may already be up again,
// in which case there is nothing to record.
void DictationController::beginRecording(bool startedByHold) {
  if (services_.state.isBusy()) return;
  if (hooks_.isResettingVault()) return;
  if (startedByHold && hooks_.holdGestureIsIdle()) return;
  // Without a registry the engines are configured first and this method is then called again,
  // passing through all its checks anew. The registry test inside the callback keeps a failed
  // configuration from repeating forever.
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
  if (services_.recorder.isCaptureRunning() || services_.state.isBusy()) return;
  const OnboardingTestStart test = hooks_.beginOnboardingTest();
  if (test.refused) return;
  // Overwritten at each start, so a tag left from an earlier onboarding test can't attach itself
  // to this dictation.
  onboardingTestID_ = test.tag;
  startRecorder(startedByHold);
}

// Fixes everything the dictation needs to know before the microphone opens: target application,
// behaviour, edit selection and focused field. Once the starting flag is set, each way out must
// pass through endStartFlags, or the application would stay in the starting state.
void DictationController::startRecorder(bool startedByHold) {
  auto& state = services_.state;
  if (services_.recorder.isCaptureRunning() || state.isBusy() || hooks_.isResettingVault()) return;
  recordingDeviceName_.reset();
  // Cleared before the starting flag goes up, because cancelRecording and
  // finishHoldRecordingOrDefer set these flags while a start is under way. Clearing them later
  // could lose such a request.
  cancelRequested_ = quietCancelRequested_ = finishRequestedDuringStartup_ = false;
  if (hooks_.isCheckingMicrophone()) {
    showError(tr("Finish the microphone check first."));
    return;
  }
  state.setStartingRecording(true);
  if (startedByHold && hooks_.holdGestureIsIdle()) {
    endStartFlags();
    return;
  }
  // A reset still scheduled by the previous success or error would otherwise return the phase to
  // idle in the middle of this recording.
  idleReset_.cancel();
  state.audioLevel().reset();
  // Read once for the whole start, so the recorder options and the flag set in recorderStarted
  // agree even if the setting changes in between.
  liveWish_ = LiveDictationPreferences::isPreviewEnabled(services_.defaults);
  hooks_.endLongDictation();

  // The application in front is noted now, before any asynchronous step, as the user may switch
  // windows while the start goes on. The process identifier must be stored before
  // readFocusedField, which reads it.
  const auto target = hooks_.frontmostApplication();
  dictationTargetProcessIdentifier_ = target ? target->processIdentifier : std::nullopt;
  const std::optional<QString> bundleIdentifier = target ? target->bundleIdentifier : std::nullopt;
  const std::optional<QString> appName = target ? target->name : std::nullopt;

  auto behavior = resolvedDictationBehavior(bundleIdentifier, appName);
  // An empty result means resolvedDictationBehavior has already shown the error, so the start just
  // ends.
  if (!behavior) {
    endStartFlags();
    return;
  }
  activeDictationBehavior_ = std::move(*behavior);
  editSelectionCapture_.reset();
  // A selection request turns this dictation into a voice edit if it is younger than
  // editSelectionLifetime seconds; the factor 1000 matches the milliseconds of msecsTo. An older
  // request is ignored, and the dictation runs as an ordinary one.
  if (pendingEditSelection_ &&
      pendingEditSelection_->requestedAt.msecsTo(services_.clock.now()) < qint64(editSelectionLifetime * 1000)) {
    activeDictationBehavior_.forcesVoiceEdit = true;
    editSelectionCapture_ = pendingEditSelection_->capture;
  }
  // Dropped whether it was used or had expired, so one request can serve at most one dictation.
  pendingEditSelection_.reset();
  // A capture that answered before the start took it still counts.
  if (editSelectionCapture_ && **editSelectionCapture_) {
    // The three stars go through the optional member, the shared pointer and the optional text
    // inside it. Applying is queued because an empty selection cancels the dictation, which should
    // not happen in the middle of this method.
    const QString captured = ***editSelectionCapture_;
    QPointer<DictationController> self(this);
    QMetaObject::invokeMethod(this, [self, captured] {
      if (self) self->applyCapturedSelection(captured);
    }, Qt::QueuedConnection);
  }
  state.setLanguageProfile(activeDictationBehavior_.languageProfile);
  // The answer is written into activeDictationBehavior_, so the read must come after that has been
  // assigned; the other way round, the assignment could overwrite the answer.
  readFocusedField(bundleIdentifier);

  // With history off there is no record, and the recorder is started without a recovery path.
  if (!historyEnabled()) {
    continueWithRecorder(startedByHold, std::nullopt);
    return;
  }
  continueWithHistory(startedByHold, bundleIdentifier, appName);
}

// Begins the history record before the microphone opens, because the recording is written to the
// recovery path that belongs to the record's id. The first callback works on the store, the second
// continues the start with its result.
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
        // A store that can't be opened and a record that can't be begun both come back as an
        // error, and both end the start in failStart.
        if (!opened) return unexpected(opened.error());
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
        // Set once the record exists, so the ways out before this point find no id and discard
        // nothing.
        self->activeHistoryID_ = begun->id;
        self->continueWithRecorder(startedByHold, begun->recoveryAudioPath);
      });
}

// The last point at which the start can end without the recorder having run. The store may have
// taken a while, so a cancel, a released key and a withdrawn test are checked here.
void DictationController::continueWithRecorder(bool startedByHold, std::optional<QString> recordingPath) {
  // A test hidden while the start waited is not recorded.
  const bool testWithdrawn = onboardingTestID_ && hooks_.awaitedOnboardingTest() != onboardingTestID_;
  if (cancelRequested_ || (startedByHold && hooks_.holdGestureIsIdle()) || testWithdrawn) {
    abortStart();
    return;
  }
  std::optional<LongDictationSpec> longDictation = hooks_.longDictationEngine(activeDictationBehavior_);
  DictationRecorder::StartOptions options;
  options.recordingPath = recordingPath;
  options.selectedDeviceUID = MicrophonePreferences::selectedDeviceUID(services_.defaults);
  // Samples are needed for the preview and for a long dictation. With the preview off and a long
  // dictation present they are still captured, while liveSamplesEnabledForRecording_ later stays
  // false. This must be read before longDictation is moved into the callback below.
  options.capturesLiveSamples = liveWish_ || longDictation.has_value();
  options.speechInputMode = activeDictationBehavior_.speechInputMode;
  options.writesAudioFile = true;
  QPointer<DictationController> self(this);
  // The recorder reports from its capture queue; the level is applied on the main thread.
  options.levelChanged = [self](double level, const AudioSpectrumMeter::Bars& bars) {
    // The bands are copied because the queued call runs after this callback has returned, when the
    // referenced bars may be gone.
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

// Either undoes the start or moves on to listening. A recorder failure is handled before a cancel,
// so a start that was canceled and also failed ends with the error message.
void DictationController::recorderStarted(bool startedByHold, std::optional<QString> recordingPath,
                                          std::optional<LongDictationSpec> longDictation, Status<RecorderError> status) {
  auto& state = services_.state;
  if (!status) {
    failStart(RecorderErrors::description(status.error()));
    return;
  }
  // The cancel came while the recorder was opening. Capture has begun by now, so it has to be
  // stopped, which abortStart doesn't do.
  if (cancelRequested_) {
    cancelDuringStart(recordingPath);
    return;
  }
  // The recovery file is limited to reading and writing by its owner. If that fails, the recording
  // is stopped and the start fails; a file that doesn't exist is not treated as a failure.
  if (recordingPath && QFile::exists(*recordingPath) &&
      !QFile::setPermissions(*recordingPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    QPointer<DictationController> self(this);
    services_.recorder.stop(false, [self, recordingPath](auto) {
      if (self) self->failStart(tr("The recording file could not be made private."));
    });
    return;
  }
  liveSamplesEnabledForRecording_ = liveWish_;
  recordingDeviceName_.reset();
  // The recorder gives an identifier, and the readable name is looked up in its device list.
  // Without a match the name stays empty.
  if (const auto device = services_.recorder.activeDeviceUID()) {
    for (const auto& candidate : services_.recorder.devices()) {
      if (candidate.id == *device) {
        recordingDeviceName_ = candidate.name;
        break;
      }
    }
  }
  // From here on showError sees a running recording and shows a notice in place of an error phase.
  state.setPhase(AppState::Phase::listening());
  hooks_.beginLivePreviewSession();
  if (longDictation) hooks_.beginLongDictation(std::move(*longDictation), activeDictationBehavior_);
  holdStartedRecording_ = startedByHold;
  hooks_.refreshStartStopTitle();
  // A key released during the start ends the recording right away, after the phase and sessions
  // are set up, so that finishing finds a complete recording. For a start by toggle the deferred
  // request is ignored, and endStartFlags clears it.
  if (startedByHold && (finishRequestedDuringStartup_ || hooks_.holdGestureIsIdle())) finishRecording();
  endStartFlags();
}

// Shared end of a start, successful or not. The cancel flags are left alone here; the next
// startRecorder clears them.
void DictationController::endStartFlags() {
  services_.state.setStartingRecording(false);
  finishRequestedDuringStartup_ = false;
}

// Ends a start silently, with no phase change and no message. The recorder hasn't run yet, so
// there is no audio to delete, just the history record.
void DictationController::abortStart() {
  onboardingTestID_.reset();
  if (activeHistoryID_) discardRecord(*std::exchange(activeHistoryID_, std::nullopt));
  dictationTargetProcessIdentifier_.reset();
  endStartFlags();
}

// The starting flag is cleared before the error is shown, so the error phase doesn't appear while
// the application still counts as starting.
void DictationController::failStart(const QString& message) {
  liveSamplesEnabledForRecording_ = false;
  if (activeHistoryID_) {
    discardRecord(*std::exchange(activeHistoryID_, std::nullopt));
    dictationTargetProcessIdentifier_.reset();
  }
  endStartFlags();
  showError(message);
}

// Stops a recorder that had just opened. A quiet cancel removes audio and record; otherwise an
// existing record is marked as failed, and audio without a record is deleted.
void DictationController::cancelDuringStart(std::optional<QString> recordingPath) {
  // The stop callback delivers the recording with its path, so this one isn't needed.
  Q_UNUSED(recordingPath);
  QPointer<DictationController> self(this);
  services_.recorder.stop(false, [self](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    self->liveSamplesEnabledForRecording_ = false;
    if (self->quietCancelRequested_) {
      deleteRecording(recorded);
      if (self->activeHistoryID_) self->discardRecord(*std::exchange(self->activeHistoryID_, std::nullopt));
      self->quietCancelRequested_ = false;
    } else if (self->activeHistoryID_) {
      // The id is taken out of the member before use, so no later step can act on the same record
      // again. Unlike archiveCanceledRecording, this branch applies no minimum length.
      const QUuid id = *std::exchange(self->activeHistoryID_, std::nullopt);
      // Whatever was recorded is kept, however short: the user asked before it could be judged.
      self->markRecordFailed(id, tr("Canceled with Escape."), recorded.has_value() && self->retainsFailedAudio());
      self->hooks_.scheduleRecoveryExpiry();
      self->hooks_.dictationDataChanged();
    } else {
      deleteRecording(recorded);
    }
    self->dictationTargetProcessIdentifier_.reset();
    self->endStartFlags();
  });
}

// A release during the start is remembered for recorderStarted. After that it ends just a
// recording begun by holding, so letting go of the key doesn't stop one begun by toggle.
void DictationController::finishHoldRecordingOrDefer() {
  if (services_.state.isStartingRecording()) {
    finishRequestedDuringStartup_ = true;
    return;
  }
  if (services_.recorder.isCaptureRunning() && holdStartedRecording_) finishRecording();
}

// Stops the capture and passes the recording on. The stopping flag makes a second request harmless
// while the recorder is still closing.
void DictationController::finishRecording() {
  auto& state = services_.state;
  if (!services_.recorder.isCaptureRunning() || state.isStoppingRecording()) return;
  state.setStoppingRecording(true);
  state.setListeningHint(std::nullopt);
  holdStartedRecording_ = false;
  hooks_.resetHoldGesture();
  idleReset_.cancel();
  // The copy holds the behaviour as it stands at this request. A field or window answer arriving
  // later changes activeDictationBehavior_ but not the copy.
  ActiveDictationBehavior behavior = activeDictationBehavior_;
  behavior.performanceTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  behavior.performanceTrace->mark(DictationPerformanceTrace::Stage::finishRequested,
                                  DictationPerformanceTrace::uptimeNanoseconds());
  // Both behaviours share one trace object, so marks made through either end up in the same trace.
  activeDictationBehavior_.performanceTrace = behavior.performanceTrace;
  // The id is copied and the member left in place, because dropEditWithoutSelection still looks
  // for it there when it gets a finished recording.
  const auto historyID = activeHistoryID_;
  QPointer<DictationController> self(this);
  services_.recorder.stop(true, [self, behavior, historyID](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    if (behavior.performanceTrace)
      behavior.performanceTrace->mark(DictationPerformanceTrace::Stage::captureStopped,
                                      DictationPerformanceTrace::uptimeNanoseconds());
    // The finisher takes over from here, with the stopping flag still set and the phase unchanged;
    // this branch resets neither.
    if (self->finisher_) {
      self->finisher_->finish(FinishedRecording{recorded, historyID, behavior});
      return;
    }
    // Nothing decodes yet: the recording ends as if it had been canceled.
    self->activeHistoryID_.reset();
    // With a record, the same length and retention rules apply as for a cancel; without one, the
    // audio is deleted.
    if (historyID) self->archiveCanceledRecording(recorded, *historyID);
    else deleteRecording(recorded);
    self->services_.state.setStoppingRecording(false);
    self->services_.state.setPhase(AppState::Phase::idle());
    self->resetActiveDictationBehavior();
  });
}

// Cancellation ----------------------------------------------------------------------------------

void DictationController::cancelRecording(bool quietly) {
  // Handles three situations: a running capture is stopped below, a start under way is just
  // flagged, and with neither the call does little more than clear the hint.
  auto& state = services_.state;
  state.setListeningHint(std::nullopt);
  if (!services_.recorder.isCaptureRunning()) {
    if (!state.isStartingRecording()) return;
    // The start isn't interrupted. continueWithRecorder or recorderStarted finds the flag at its
    // next step and cleans up there.
    cancelRequested_ = true;
    quietCancelRequested_ = quietly;
    return;
  }
  if (activeDictationBehavior_.performanceTrace)
    activeDictationBehavior_.performanceTrace->mark(DictationPerformanceTrace::Stage::canceled,
                                                    DictationPerformanceTrace::uptimeNanoseconds());
  idleReset_.cancel();
  // Taken out now and carried by the stop callback, so the callback acts on this dictation's
  // record whatever the member holds by then.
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
    // A quiet cancel leaves neither audio nor record. A normal one deletes audio that has no
    // record and lets archiveCanceledRecording decide about the rest.
    if (historyID && quietly) {
      deleteRecording(recorded);
      self->discardRecord(*historyID);
    } else if (!historyID) {
      deleteRecording(recorded);
    } else {
      self->archiveCanceledRecording(recorded, *historyID);
    }
    // The phase goes back to idle in the callback, once the recorder has handed over what it
    // recorded.
    self->services_.state.audioLevel().reset();
    self->services_.state.setPhase(AppState::Phase::idle());
    self->resetActiveDictationBehavior();
    self->hooks_.refreshStartStopTitle();
  });
}

// Keeps the recording as a failed record if retention is on, there is audio, and its length
// reaches minimumKeptCancelSeconds. If any of these fails, the record is discarded.
void DictationController::archiveCanceledRecording(const std::optional<DictationRecorder::RecordedAudio>& recorded,
                                                   const QUuid& historyID) {
  if (retainsFailedAudio() && recorded) {
    const auto length = AudioRecorder::duration(recorded->path);
    // A length that can't be read counts as too short, and a recording of exactly the minimum
    // length is kept.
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

// Edit selection --------------------------------------------------------------------------------

void DictationController::toggleEditSelection() {
  // Like toggleRecording, the trigger first confirms a review or finishes a running recording.
  // Otherwise it asks for the selected text and starts a dictation that will change it.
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
  // The shared cell receives the answer, and its address identifies the request. An answer to an
  // older request has a different cell and so can't be taken for the current one.
  auto capture = std::make_shared<std::optional<QString>>();
  // Must be stored before beginRecording, because startRecorder looks here to decide whether the
  // dictation is a voice edit.
  pendingEditSelection_ = PendingEditSelection{capture, services_.clock.now()};
  QPointer<DictationController> self(this);
  hooks_.captureSelection([self, capture](QString text) {
    *capture = text;
    // The answer can arrive at three moments. If takeEditSelection is already waiting, it goes
    // there; if the dictation holds the cell, it is applied below; if the start hasn't taken the
    // cell yet, it stays inside and startRecorder picks it up.
    if (self && self->editSelectionWaiter_ && self->editSelectionWaiter_->capture == capture) {
      // The waiter is removed before it is called, so it runs at most once and finds the slot
      // empty.
      auto waiter = *std::exchange(self->editSelectionWaiter_, std::nullopt);
      waiter.done(text);
      return;
    }
    if (self && self->editSelectionCapture_ && *self->editSelectionCapture_ == capture) self->applyCapturedSelection(text);
  });
  beginRecording(false);
}

// Gives the captured text to done, at once if it has arrived or later through the waiter. An empty
// optional means this is not a voice edit, which differs from an edit whose captured text is
// empty.
void DictationController::takeEditSelection(std::function<void(std::optional<QString>)> done) {
  if (!activeDictationBehavior_.forcesVoiceEdit || !editSelectionCapture_) {
    done(std::nullopt);
    return;
  }
  // Taking the cell out means that applyCapturedSelection no longer acts on a late answer, which
  // then goes to the waiter alone.
  auto capture = *std::exchange(editSelectionCapture_, std::nullopt);
  if (*capture) {
    done(**capture);
    return;
  }
  editSelectionWaiter_ = EditSelectionWaiter{std::move(capture), std::move(done)};
}

// The text is trimmed just for the test and stored as it was: a selection of spaces or line breaks
// counts as none, while spaces around a word are kept. Nothing happens once the capture has been
// taken or dropped.
void DictationController::applyCapturedSelection(const QString& text) {
  if (!editSelectionCapture_) return;
  if (!text.trimmed().isEmpty()) {
    activeDictationBehavior_.selectedText = text;
  } else {
    dropEditWithoutSelection(std::nullopt);
  }
}

// Ends a voice edit that has nothing to edit. Without a recording the dictation is still starting
// or capturing and is canceled; with one, the capture is already over.
void DictationController::dropEditWithoutSelection(std::optional<DictationRecorder::RecordedAudio> recorded) {
  editSelectionCapture_.reset();
  activeDictationBehavior_.forcesVoiceEdit = false;
  if (!recorded) {
    cancelRecording(false);
  } else {
    // cancelRecording would return early here, since no capture is running, so the record,
    // samples, preview and behaviour are cleaned up directly.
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

// Microphones -----------------------------------------------------------------------------------

void DictationController::microphoneConnected() { hooks_.refreshMicrophones(); }

// Applies the switch to a recording under way. With none running, just the preview text left on
// screen is cleared.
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

// The microphone list is refreshed for any lost device, but the recording ends just when the lost
// device is the one it uses. Unplugging another microphone leaves it running.
void DictationController::microphoneDisconnected(const QString& deviceUID) {
  hooks_.refreshMicrophones();
  const auto active = services_.recorder.activeDeviceUID();
  if (!services_.recorder.isCaptureRunning() || !active || *active != deviceUID) return;
  idleReset_.cancel();
  liveSamplesEnabledForRecording_ = false;
  hooks_.resetLivePreviewSession();
  hooks_.endLongDictation();
  const auto historyID = std::exchange(activeHistoryID_, std::nullopt);
  holdStartedRecording_ = false;
  // The stop is asked for first, so that the error below ends the recording instead of being
  // shown beside it.
  QPointer<DictationController> self(this);
  // Audio without a record is deleted. Otherwise the record is marked as failed however short the
  // recording is, and the audio is kept if the retention setting says so.
  services_.recorder.stop(false, [self, historyID](std::optional<DictationRecorder::RecordedAudio> recorded) {
    if (!self) return;
    if (!historyID) {
      deleteRecording(recorded);
      return;
    }
    self->markRecordFailed(*historyID,
                           tr("The selected microphone disconnected. Reconnect it or choose another microphone in Audio."),
                           self->retainsFailedAudio());
    self->hooks_.scheduleRecoveryExpiry();
  });
  services_.state.audioLevel().reset();
  resetActiveDictationBehavior();
  hooks_.refreshStartStopTitle();
  hooks_.dictationDataChanged();
  showError(tr("The selected microphone disconnected. Reconnect it or choose another microphone in Audio."));
}

void DictationController::levelChanged(double level, const std::vector<double>& bands) {
  services_.state.audioLevel().report(level, bands);
}

// Errors ----------------------------------------------------------------------------------------

void DictationController::showError(const QString& message, bool noSpeech) {
  // Shows an error in one of two ways: as a passing notice during a recording, or as an error
  // phase that returns to idle after a delay. A running onboarding test is told in both cases.
  auto& state = services_.state;
  if (onboardingTestID_) hooks_.reportOnboardingTestError(message);
  if (services_.recorder.isCaptureRunning() && state.phase().kind == AppState::Phase::Kind::listening) {
    // The recording goes on: its phase, overlay, Escape key and marker stay as they are.
    HUDNotice notice;
    notice.title = message;
    hooks_.showHUDNotice(std::move(notice), errorResetDelay);
    return;
  }
  // Set before the phase, so that whatever reacts to the phase change already finds the matching
  // value.
  state.setErrorIsNoSpeech(noSpeech);
  state.setPhase(AppState::Phase::error(message));
  hooks_.refreshStartStopTitle();
  scheduleIdleReset(noSpeech ? noSpeechResetDelay : errorResetDelay);
}

void DictationController::scheduleIdleReset(double seconds) { idleReset_.schedule(seconds); }

// Behaviour -------------------------------------------------------------------------------------

std::optional<ActiveDictationBehavior> DictationController::resolvedDictationBehavior(
    const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName) {
  // Starts from the global settings and adds what depends on the engine and the target
  // application. An empty result means an error has been shown.
  ActiveDictationBehavior behavior = ActiveDictationBehavior::global(services_.defaults);
  const LanguageProfile& profile = behavior.languageProfile;
  // A missing registry and a registry without a fitting engine both leave the engine empty and end
  // in the same error.
  const auto registry = services_.engines.engineRegistry();
  const auto engine = registry ? registry->resolve(profile, SelectedEnginePreferences::load(profile, services_.defaults))
                               : EngineRegistry::Engine();
  if (!engine) {
    showError(EngineError::noEngineAvailable().localizedDescription());
    return std::nullopt;
  }
  const EngineDescriptor descriptor = engine->descriptor();
  if (!profile.isCompatible(engine->languageCapability())) {
    showError(EngineError::engineUnavailable(descriptor.id).localizedDescription());
    return std::nullopt;
  }
  behavior.modelID = descriptor.id;
  behavior.voiceCommandsEnabled = LocalVoiceCommandPreferences::isEnabled(services_.defaults);
  const CorrectionLanguageScope scope = CorrectionLanguageScopes::forProfile(profile);
  // The start waits here for the store, since the words are needed for the context below; an empty
  // list stands in when the store gives no answer.
  behavior.preferredVocabulary = services_.history.waitForStore(
      [this, scope](storage::DictationVault& vault) { return hooks_.preferredVocabulary(vault, scope); }, QStringList());
  const auto category = hooks_.categorize(bundleIdentifier, appName);
  behavior.context = RecognizerContext::combined(behavior.formattingContext, behavior.preferredVocabulary);
  behavior.toneContext = ActiveDictationBehavior::toneContextFor(category);
  // The tone the Formatting page chose for this kind of application, read as the dictation starts.
  const ToneContext toneContext = ToneContexts::fromString(behavior.toneContext).value_or(ToneContext::other);
  behavior.tone = TranscriptTones::toString(TranscriptTonePreferences::load(toneContext, services_.defaults));
  // Remembered because applyDictationContext may replace the tone with that of the thread, but not
  // one the user chose.
  behavior.hasExplicitTone = TranscriptTonePreferences::hasExplicitChoice(toneContext, services_.defaults);
  // A first value derived from the application; the snapshot in readFocusedField replaces it with
  // that of the actual field.
  behavior.destination = services_.fields.destinationForHost(bundleIdentifier);
  behavior.allowsParagraphs = ActiveDictationBehavior::allowsParagraphsFor(category);
  behavior.snippetBundleID = bundleIdentifier;
  return behavior;
}

// Each read takes a new generation. If a read starts as number 5 and the dictation ends meanwhile,
// the counter stands at 6 and the late answer changes nothing.
void DictationController::readFocusedField(const std::optional<QString>& bundleIdentifier) {
  const int generation = ++focusedFieldGeneration_;
  const auto processIdentifier = dictationTargetProcessIdentifier_;
  auto completion = FieldReadCompletion::create();
  focusedFieldReadCompletion_ = completion;
  QPointer<DictationController> self(this);
  services_.fields.readFocusedField(processIdentifier, bundleIdentifier, [self, generation, processIdentifier,
                                                                          completion](FocusedFieldSnapshot snapshot) {
    if (self && self->focusedFieldGeneration_ == generation) {
      auto& behavior = self->activeDictationBehavior_;
      behavior.destination = snapshot.destination;
      // A voice edit works on the selection captured for it, so the field's own selection must not
      // overwrite that.
      if (!behavior.forcesVoiceEdit) behavior.selectedText = snapshot.selectedText;
      // Once commit on pause has typed text, the caret's old surroundings are out of date.
      if (self->hooks_.liveInsertedStableTranscript().isEmpty()) behavior.textBeforeCursor = snapshot.textBeforeCursor;
      // The window context is gathered after the field, because it needs the field's destination.
      // It has its own counter, so it can be outdated separately from the field read.
      const int contextGeneration = ++self->dictationContextGeneration_;
      self->services_.fields.gatherWindowContext(processIdentifier, snapshot.destination,
                                                 [self, contextGeneration](DictationContext context) {
                                                   if (self && self->dictationContextGeneration_ == contextGeneration)
                                                     self->applyDictationContext(context);
                                                 });
    }
    // Resolved even when the answer was outdated or the controller is gone, so that nobody waiting
    // for the read is left hanging.
    completion->resolve(std::monostate{});
  });
}

void DictationController::applyDictationContext(const DictationContext& context) {
  auto& behavior = activeDictationBehavior_;
  // Rebuilt from the formatting context and vocabulary instead of extending the old context, so
  // hints from an earlier gathering don't pile up.
  behavior.context =
      RecognizerContext::combined(behavior.formattingContext, behavior.preferredVocabulary + context.recognizerHints());
  // The thread's tone is used in prose alone, and just when the user made no explicit choice. In
  // other cases the tone set at the start stays.
  if (!behavior.hasExplicitTone && behavior.destination == DictationDestination::prose && context.threadTone)
    behavior.tone = TranscriptTones::toString(*context.threadTone);
  behavior.dictationContext = context;
}

// Makes answers still on their way count as outdated but keeps the behaviour and target as they
// are, unlike resetActiveDictationBehavior.
void DictationController::abandonFocusedFieldRead() {
  ++focusedFieldGeneration_;
  ++dictationContextGeneration_;
}

// Returns to the global settings after a dictation. activeHistoryID_ is not touched, so callers
// must take or clear it themselves.
void DictationController::resetActiveDictationBehavior() {
  ++focusedFieldGeneration_;
  // A window-context gathering still under way belongs to the dictation that just ended: without
  // this it would write that dictation's names and tone into the next one.
  ++dictationContextGeneration_;
  activeDictationBehavior_ = ActiveDictationBehavior::global(services_.defaults);
  services_.state.setLanguageProfile(LanguagePreferences::load(services_.defaults));
  dictationTargetProcessIdentifier_.reset();
}

}  // namespace pellumar::app
