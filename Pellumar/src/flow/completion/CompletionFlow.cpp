/*
 * Takes a finished transcription to its ending: pasted text, a held review, an onboarding result,
 * or an error, with the history record kept in step. complete() queues the work, completeNow()
 * enhances the text if needed, decide() separates silence from content, keep() stores or discards
 * the record, and deliver() picks the ending. The steps share one Run, held by the callbacks while
 * they wait on the history store or on insertion. Callbacks that touch the flow first test a weak
 * reference to alive_, so a late reply does nothing once the flow is gone. The endings meet in
 * finish(), which releases the history ID and tells the caller.
 */
#include "flow/completion/CompletionFlow.h"

#include <QFile>
#include <QMetaObject>

#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

PELLUMAR_LOG_CATEGORY(completionLog, "Completion")

namespace pellumar::app {

namespace {

using Stage = DictationPerformanceTrace::Stage;

void logHistoryFailure(const storage::VaultError& error) {
  qCWarning(completionLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(error)));
}

void mark(const ActiveDictationBehavior& behavior, Stage stage) {
  // The trace is optional, so a dictation without one passes through unmarked.
  if (behavior.performanceTrace) behavior.performanceTrace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

void deleteRecording(const DictationRecorder::RecordedAudio& audio) {
  // The store may have removed it already; either way it is gone.
  if (!audio.path.isEmpty()) QFile::remove(audio.path);
}

}  // namespace

// State of one completion, shared by its asynchronous steps. completeNow() fills the inputs;
// decide(), keep() and afterStoring() add what they settle, and deliver() and the endings read it.
// Being per dictation, it does not change when the flow's hooks move on to another recording.
struct CompletionFlow::Run {
  explicit Run(ProcessedTranscription processed) : processed(std::move(processed)) {}

  ProcessedTranscription processed;
  DictationRecorder::RecordedAudio audio;
  std::optional<QUuid> historyID;
  // When set, this is the text to insert, and enhancement is skipped. The final transcript still
  // goes to history.
  std::optional<QString> insertionText;
  // True when part of this dictation was already inserted; an empty remainder is then a success
  // and not "No speech detected."
  bool hasPriorInsertion = false;
  ActiveDictationBehavior behavior;
  std::function<void()> done;

  std::optional<QUuid> onboardingSession;
  SpeechCompletionDecision decision = SpeechCompletionDecision::accept;
  // Process to insert into, read once in keep() so that waiting on the store cannot change it.
  std::optional<qint64> target;
  // Whether the history record is to be kept. It also travels with the insertion or review
  // request.
  bool shouldPersist = false;
  // The record was removed before anything was stored in it.
  bool discarded = false;
  // Set when storing the transcript failed. Delivery goes on regardless, and the later steps use
  // it to avoid marking an unsaved record as inserted.
  std::optional<storage::VaultError> historySaveError;

  // An insertion text that is present but empty still wins over the transcript; only an absent one
  // falls back to it.
  QString text() const { return insertionText ? *insertionText : processed.result.finalTranscript; }
};

CompletionFlow::CompletionFlow(Services services, CompletionFlowHooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

CompletionFlow::~CompletionFlow() = default;

bool CompletionFlow::historyEnabled() const {
  return storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
}

bool CompletionFlow::retainsFailedAudio() const {
  return storage::HistoryPreferences(services_.defaults).retainsFailedAudio();
}

double CompletionFlow::successResetDelay() const {
  const auto& state = services_.state;
  return SuccessResetDelay::seconds(state.lastDecodeWarning().has_value(), hooks_.overlayKind(),
                                    state.livePreviewEnabled());
}

// Runs `operation` on the opened store, then `then` if the flow still exists. `then` runs after a
// failure as well, because history trouble must not stop the dictation from ending; a step that
// needs the outcome has to use onStore directly, as keep() does.
void CompletionFlow::writeHistory(std::function<Status<storage::VaultError>(storage::DictationVault&)> operation,
                                  std::function<void()> then, bool logsFailure) {
  std::weak_ptr<bool> alive = alive_;
  services_.history.onStore(
      [operation = std::move(operation), logsFailure](DictationHistoryAccess::OpenedStore vault) {
        if (!vault) {
          if (logsFailure) logHistoryFailure(vault.error());
        } else if (auto written = operation(**vault); !written && logsFailure) {
          logHistoryFailure(written.error());
        }
        // Success and failure give the same reply, so the continuation cannot tell them apart.
        return Done{};
      },
      [alive, then = std::move(then)](Done) {
        if (!alive.expired()) then();
      });
}

// Queues the work on this object's event loop, so the caller gets control back before any step
// runs and `delivered` cannot be called from inside this call.
void CompletionFlow::complete(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                              std::optional<QUuid> historyID, std::optional<QString> insertionText,
                              bool hasPriorInsertion, ActiveDictationBehavior behavior, std::function<void()> delivered) {
  std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [this, alive, processed = std::move(processed), recordedAudio = std::move(recordedAudio), historyID,
       insertionText = std::move(insertionText), hasPriorInsertion, behavior = std::move(behavior),
       delivered = std::move(delivered)]() mutable {
        if (alive.expired()) return;
        completeNow(std::move(processed), std::move(recordedAudio), historyID, std::move(insertionText),
                    hasPriorInsertion, std::move(behavior), std::move(delivered));
      },
      Qt::QueuedConnection);
}

void CompletionFlow::handleTranscriptionFailure(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                                std::optional<QUuid> historyID) {
  failureHandler_(std::move(message), std::move(recordedAudio), historyID);
}

void CompletionFlow::completeNow(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                                 std::optional<QUuid> historyID, std::optional<QString> insertionText,
                                 bool hasPriorInsertion, ActiveDictationBehavior behavior, std::function<void()> done) {
  auto run = std::make_shared<Run>(std::move(processed));
  run->audio = std::move(recordedAudio);
  run->historyID = historyID;
  run->insertionText = std::move(insertionText);
  run->hasPriorInsertion = hasPriorInsertion;
  run->behavior = std::move(behavior);
  run->done = std::move(done);
  // Later steps use this copy: the field may change while the flow waits.
  run->onboardingSession = hooks_.onboardingRecordingSessionID();
  // Text that is already settled for insertion must not be rewritten by the mode's enhancement.
  if (run->insertionText) return decide(run);
  std::weak_ptr<bool> alive = alive_;
  // The enhanced result replaces the whole processed transcription, so the decision, the stored
  // record and the delivered text are all based on it.
  hooks_.enhanceForMode(run->processed, run->behavior, [this, alive, run](ProcessedTranscription enhanced) {
    if (alive.expired()) return;
    run->processed = std::move(enhanced);
    decide(run);
  });
}

// Settles what the speech was worth before anything is stored. Suppressed text is cleared here,
// ahead of the content test, so that it can neither count as content nor reach the record.
void CompletionFlow::decide(std::shared_ptr<Run> run) {
  auto& result = run->processed.result;
  run->decision = SpeechCompletionDecisions::resolve(result.finalTranscript, result.rawTranscript,
                                                     run->behavior.heardSpeech, run->behavior.speechInputMode,
                                                     run->hasPriorInsertion);
  if (run->decision == SpeechCompletionDecision::suppress) result.finalTranscript.clear();
  // One sign of content is enough. An empty transcript with no insertion text and no prior
  // insertion still goes to keep() if the session peak reached the threshold, equality included;
  // below it, the run ends as silence.
  const bool hasContent = run->insertionText.has_value() || !result.finalTranscript.isEmpty() ||
                          run->hasPriorInsertion ||
                          !(services_.state.audioLevel().sessionPeak() < audibleSessionPeak);
  if (!hasContent) return endWithoutSound(run);
  keep(run);
}

// Ends a run in which nothing audible was captured. Without a record, only the recording file is
// deleted. A record that history keeps is marked failed, with its audio kept or not by preference;
// any other record is discarded. The error is shown after that write has been tried, so the
// history is settled by the time the user sees it.
void CompletionFlow::endWithoutSound(std::shared_ptr<Run> run) {
  mark(run->behavior, Stage::noSpeech);
  // Taken before the history write, so the name shown belongs to this recording even if the device
  // changes meanwhile.
  const QString deviceName = hooks_.recordingDeviceName().value_or(tr("your microphone"));
  std::weak_ptr<bool> alive = alive_;
  auto after = [this, alive, run, deviceName] {
    if (alive.expired()) return;
    hooks_.resetActiveDictationBehavior();
    hooks_.setLastQuietDevice(deviceName);
    hooks_.showError(tr("No audible speech"), true);
    finish(run);
  };
  if (!run->historyID) {
    deleteRecording(run->audio);
    return after();
  }
  const QUuid id = *run->historyID;
  if (!hooks_.isNonPersistent(id) && historyEnabled()) {
    const bool retains = retainsFailedAudio();
    const QDateTime now = services_.clock.now();
    // The recording is the record's recovery audio: the store keeps it sealed or deletes it.
    writeHistory(
        [id, retains, now](storage::DictationVault& vault) {
          return vault.markFailed(id, tr("No audible speech captured."), retains, now);
        },
        [this, alive, after] {
          if (alive.expired()) return;
          // Marking the record failed may have left recovery audio behind, so its expiry is
          // scheduled before the run ends.
          hooks_.scheduleRecoveryExpiry();
          after();
        });
    return;
  }
  writeHistory([id](storage::DictationVault& vault) { return vault.discard(id); },
               [run, after] {
                 // The file goes only after the store has had its turn with the record.
                 deleteRecording(run->audio);
                 after();
               });
}

// Settles the history record, then calls deliver(). The three routes are no record, a record to
// discard and a transcript to store. All of them reach delivery, so turning history off, for
// example, discards the record but still inserts the text.
void CompletionFlow::keep(std::shared_ptr<Run> run) {
  // Read before the reset below and before any waiting, so that delivery uses the target of this
  // dictation.
  run->target = hooks_.dictationTargetProcessIdentifier();
  hooks_.resetActiveDictationBehavior();
  const auto& result = run->processed.result;
  ModelBenchmarkStore::record(result.modelID, run->audio.durationSeconds, result.processingDurationSeconds,
                              services_.clock.now(), services_.defaults);
  hooks_.refreshBenchmarks();
  // Needs a record, one not flagged as non-persistent, and history switched on at this moment. The
  // answer is kept in the run, so a later change of the setting does not split one dictation
  // between two rules.
  run->shouldPersist = run->historyID && !hooks_.isNonPersistent(*run->historyID) && historyEnabled();

  std::weak_ptr<bool> alive = alive_;
  auto next = [this, alive, run] {
    if (!alive.expired()) deliver(run);
  };
  if (!run->historyID) {
    deleteRecording(run->audio);
    return next();
  }
  const QUuid id = *run->historyID;
  // A dictation that ends with nothing inserted and nothing to show leaves no record: it is
  // removed now rather than stored first, so no bookkeeping ever runs for a deleted record.
  const bool endsEmpty = run->text().isEmpty() && !run->hasPriorInsertion && !run->onboardingSession;
  if (!run->shouldPersist || endsEmpty) {
    // Both flags must change together: endEmpty() skips its history write for a discarded record,
    // and the insertion request must not claim a record that is gone.
    run->shouldPersist = false;
    run->discarded = true;
    writeHistory([id](storage::DictationVault& vault) { return vault.discard(id); },
                 [run, next] {
                   deleteRecording(run->audio);
                   next();
                 });
    return;
  }
  // Comes before the final transcript is queued for the store, so partial stores are closed off
  // first.
  hooks_.finalizePartialStores();
  services_.history.onStore(
      [id, result, metricsVersion = run->processed.metricsVersion,
       now = services_.clock.now()](DictationHistoryAccess::OpenedStore vault) -> Status<storage::VaultError> {
        // A store that cannot be opened is reported like a failed write, so afterStoring() handles
        // both the same way.
        if (!vault) return unexpected(vault.error());
        // A partial result is stored with metrics version 0 in place of its own version.
        auto stored = (*vault)->storeTranscript(id, result.rawTranscript, result.finalTranscript, now,
                                                result.correctionCount, result.isPartial,
                                                result.isPartial ? 0 : metricsVersion);
        if (!stored) return stored;
        // The row names the engine chosen at the start; when that one could not decode and another
        // took over, the row says which one wrote the text.
        if (result.modelID.isEmpty()) return stored;
        return (*vault)->recordDecodingModel(id, result.modelID);
      },
      [this, alive, run, id, next](Status<storage::VaultError> stored) {
        if (!alive.expired()) afterStoring(run, id, stored, next);
      });
}

// Continues to delivery whether or not the transcript was stored. Bookkeeping runs only for a
// stored record. After a failure the error stays in the run for the later steps, and the record is
// marked failed with the error's description.
void CompletionFlow::afterStoring(const std::shared_ptr<Run>& run, const QUuid& id,
                                  const Status<storage::VaultError>& stored, const std::function<void()>& next) {
  if (stored) {
    services_.bookkeeping.finish(id, run->processed.correctionUsages, run->processed.result.finalTranscript);
    return next();
  }
  run->historySaveError = stored.error();
  const QString message = storage::describe(stored.error());
  const bool retains = retainsFailedAudio();
  const QDateTime now = services_.clock.now();
  std::weak_ptr<bool> alive = alive_;
  writeHistory(
      [id, message, retains, now](storage::DictationVault& store) { return store.markFailed(id, message, retains, now); },
      [this, alive, next] {
        if (alive.expired()) return;
        hooks_.scheduleRecoveryExpiry();
        next();
      });
}

// Publishes the dictation to the application state and chooses one ending. The onboarding test is
// checked first because it must also hear about an empty text; after that, empty text ends without
// insertion, and the rest is pasted or held for review.
void CompletionFlow::deliver(std::shared_ptr<Run> run) {
  const auto& result = run->processed.result;
  services_.state.recordSuccessfulDictation(result.finalTranscript, run->audio.durationSeconds, result.runawayWordsCut,
                                            std::nullopt);
  const QString text = run->text();
  // Onboarding test text is not a real dictation, so it does not replace the last one.
  if (!run->onboardingSession) {
    std::optional<DictationTargetApplication> application;
    if (run->target) application = hooks_.runningApplication(*run->target);
    // After phrases typed while the user spoke, what is left to insert is only the rest: the last
    // dictation (Paste and Copy last dictation, the peek) is the whole of it, as History keeps it.
    const QString whole = run->hasPriorInsertion ? result.finalTranscript : text;
    services_.state.setLastDictation(LastDictation{whole, application ? application->name : std::nullopt,
                                                   application ? application->bundleIdentifier : std::nullopt,
                                                   services_.clock.now()});
  }
  if (run->onboardingSession) return endOnboardingTest(run);
  if (text.isEmpty()) return endEmpty(run);

  const bool reviewsFirst = InsertionPreferences::reviewBeforeInsert(services_.defaults);
  // Either the user's preference or the decision made for this text is enough to send it to
  // review; pasting needs both to be clear.
  if (!reviewsFirst && run->decision != SpeechCompletionDecision::review) {
    InsertionRequest request;
    request.text = text;
    request.historyID = run->historyID;
    request.shouldPersist = run->shouldPersist;
    request.historySaveError = run->historySaveError;
    request.insertionTarget = run->target;
    request.performanceTrace = run->behavior.performanceTrace;
    std::weak_ptr<bool> alive = alive_;
    // The run stays open until insertion reports back, so the history ID is released only then.
    services_.insertion.pasteTranscript(std::move(request), [this, alive, run] {
      if (!alive.expired()) finish(run);
    });
    return;
  }
  const QString scope = CorrectionLanguageScopes::toString(CorrectionLanguageScopes::forProfile(run->behavior.languageProfile));
  // The pending review carries its own copies of the text, record ID, target and save error, so
  // the run can finish at once without waiting for the user.
  services_.review.hold(PendingReviewInsertion{text, scope, run->historyID, run->shouldPersist, run->historySaveError,
                                               run->target});
  mark(run->behavior, Stage::reviewReady);
  finish(run);
}

// Hands the text to the first-run test and shows the result. An accepted text is a success, or an
// error if history was not saved. A refused text shows the test's error if its session was
// current; otherwise the state just returns to idle, since a test already left behind should not
// raise an error.
void CompletionFlow::endOnboardingTest(std::shared_ptr<Run> run) {
  const QUuid session = *run->onboardingSession;
  // Asked before the text is handed over, because receiving it may change which test is current.
  const bool wasCurrent = hooks_.onboardingTestIsCurrent(session);
  const bool accepted = hooks_.onboardingReceive(run->text(), session);
  // Cleared only if it still names this session; a newer recording's session is left alone.
  if (hooks_.onboardingRecordingSessionID() == session) hooks_.clearOnboardingRecordingSessionID();

  std::weak_ptr<bool> alive = alive_;
  auto outcome = [this, alive, run, wasCurrent, accepted] {
    if (alive.expired()) return;
    if (!accepted && wasCurrent) {
      hooks_.showError(hooks_.onboardingTestError().value_or(tr("No speech was recognized.")), false);
    } else if (!accepted) {
      services_.state.setPhase(AppState::Phase::idle());
    } else if (run->historySaveError) {
      hooks_.showError(tr("Test complete, but history was not saved: ") + storage::describe(*run->historySaveError),
                       false);
    } else {
      services_.state.setPhase(AppState::Phase::success());
      services_.idleReset.schedule(successResetDelay());
    }
    hooks_.dictationDataChanged();
    finish(run);
  };
  // A test the first-run flow took is the dictation done: its kept record says so. One it refused
  // stays as stored, ready, since the store keeps no other outcome for it.
  if (accepted && run->historyID && run->shouldPersist && !run->historySaveError) {
    const QUuid id = *run->historyID;
    writeHistory([id](storage::DictationVault& vault) { return vault.markInsertion(id, storage::DictationStatus::inserted); },
                 outcome);
    return;
  }
  // With nothing to mark in history, the outcome follows directly.
  outcome();
}

// Ends a run that has no text left to insert. If phrases were typed earlier, for example when they
// covered the whole dictation, this is a success and the record is marked inserted; without them
// the user is told that no speech was detected.
void CompletionFlow::endEmpty(std::shared_ptr<Run> run) {
  mark(run->behavior, run->hasPriorInsertion ? Stage::inserted : Stage::noSpeech);
  std::weak_ptr<bool> alive = alive_;
  auto outcome = [this, alive, run] {
    if (alive.expired()) return;
    hooks_.dictationDataChanged();
    if (run->hasPriorInsertion) {
      services_.state.setPhase(AppState::Phase::success());
      services_.idleReset.schedule(successResetDelay());
    } else {
      hooks_.showError(tr("No speech detected."), true);
    }
    finish(run);
  };
  // keep() has already removed a discarded record, so a second write for it would have nothing to
  // act on.
  if (!run->historyID || run->discarded) return outcome();
  const QUuid id = *run->historyID;
  if (run->shouldPersist && !run->historySaveError && run->hasPriorInsertion) {
    writeHistory([id](storage::DictationVault& vault) { return vault.markInsertion(id, storage::DictationStatus::inserted); },
                 outcome, false);
    return;
  }
  writeHistory([id](storage::DictationVault& vault) { return vault.discard(id); }, outcome);
}

// Common end of the runs. It clears the transcribing ID only while that still equals this run's,
// so a newer transcription keeps its own.
void CompletionFlow::finish(const std::shared_ptr<Run>& run) {
  if (hooks_.transcribingHistoryID() == run->historyID) hooks_.clearTranscribingHistoryID();
  if (run->historyID) hooks_.forgetNonPersistent(*run->historyID);
  // Taken out of the run before it is called, so a second finish() cannot report delivery twice.
  // It comes last, so the caller hears back after the IDs are released.
  if (auto done = std::exchange(run->done, nullptr)) done();
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_CompletionFlow.cpp"
