/*
 * Builds the objects that carry a stopped recording to inserted text and joins them with
 * callbacks, so that each one knows little of the others. The finishing step is given to the
 * controller and passes its result to the completion flow, which works with review, bookkeeping
 * and the insertion step; failures go to one shared handler. The hooks share records_, the text
 * processing and the application state. Construction order matters, because later objects take
 * references to earlier ones, while hooks may name members built later as they run after the
 * constructor. History retries reuse the same refinement, failure handling and archiving.
 */
#include "shell/dictation/DictationPipeline.h"

#include <QCoreApplication>
#include <QPointer>

#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/insertion/InsertionNotices.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/AudioHistoryRetention.h"
#include "pellumar/storage/vault/VaultError.h"

PELLUMAR_LOG_CATEGORY(pipelineLog, "Pipeline")
PELLUMAR_LOG_CATEGORY(firstRunLog, "FirstRun")

namespace pellumar::app {

// The completion hands its text on with the dictation's behaviour as the controller still holds it.
class DictationPipeline::InsertionStep final : public DictationInsertionStep {
 public:
  InsertionStep(DictationInsertion& insertion, DictationController& controller)
      : insertion_(insertion), controller_(controller) {}

  // The behaviour is read from the controller at the moment of the paste, so it must not be reset
  // before this call. The caller learns of the end through done, which is handed on to the
  // insertion.
  void pasteTranscript(InsertionRequest request, std::function<void()> done) override {
    std::optional<QString> saveError;
    // A failed history save does not stop the paste: the error becomes text and travels with it.
    // An empty optional means there was no save error to tell.
    if (request.historySaveError) saveError = storage::describe(*request.historySaveError);
    insertion_.pasteTranscript(request.text, request.historyID, request.shouldPersist, std::move(saveError),
                               request.insertionTarget, controller_.activeDictationBehavior(), std::move(done));
  }

 private:
  DictationInsertion& insertion_;
  DictationController& controller_;
};

// Most hooks capture a plain this, which is valid because the objects that keep them are members
// and die with the pipeline. A hook given to something that can outlive the pipeline needs a
// guarded pointer instead, as the retry's processResult has.
DictationPipeline::DictationPipeline(Services services, std::unique_ptr<DesktopTextTarget> target, QObject* parent)
    : QObject(parent), services_(services), target_(std::move(target)), processing_(services.defaults, services.recognizer, services.textModels) {
  auto& controller = services_.controller;
  processing_.setUnreadyReason([this](VornPolishModelChoice choice) { return services_.formattingUnreadyReason(choice); });
  // controller is itself a reference, so this capture binds to the controller behind services_ and
  // not to a local that ends with the constructor. The same holds for the other hooks that capture
  // it.
  auto showError = [&controller](const QString& message, bool noSpeech) { controller.showError(message, noSpeech); };

  // A purge takes recovery audio out of the history: the screens that offer it read it again.
  RecoveryExpiry::Hooks expiryHooks;
  expiryHooks.refreshHistory = services_.dictationDataChanged;
  expiryHooks.showError = showError;
  expiry_ = std::make_unique<RecoveryExpiry>(RecoveryExpiry::Services{services_.history, records_, services_.clock},
                                             std::move(expiryHooks));
  // One closure serves the failure handler, the bookkeeping and the completion, so recovery audio
  // left by any of them is scheduled through the same expiry_.
  auto scheduleExpiry = [this] { expiry_->scheduleRecoveryExpiry(); };

  TranscriptionFailureHandler::Hooks failureHooks;
  failureHooks.resetActiveDictationBehavior = [&controller] { controller.resetActiveDictationBehavior(); };
  failureHooks.showError = showError;
  failureHooks.scheduleRecoveryExpiry = scheduleExpiry;
  failureHooks.recordingDeviceName = [&controller] { return controller.recordingDeviceName(); };
  failureHooks.dictationDataChanged = services_.dictationDataChanged;
  failureHooks.setLastQuietDevice = services_.setLastQuietDevice;
  failures_ = std::make_unique<TranscriptionFailureHandler>(
      TranscriptionFailureHandler::Services{services_.state, services_.history, records_, services_.defaults,
                                            services_.clock},
      std::move(failureHooks));

  auto showNotice = [&controller](const QString& message) { controller.showError(message, false); };
  // completion_ is still null here and is built further down; the closure reads it when it is
  // called, so it must not run during construction. The success phase is set first, then the idle
  // reset is scheduled to end it.
  auto showSuccess = [this] {
    services_.state.setPhase(AppState::Phase::success());
    services_.controller.idleReset().schedule(completion_->successResetDelay());
  };
  copiedText_ = services_.makeCopiedTextReader();
  // Only an unset hook (a user's run logs it) gives none: then no copy is read.
  if (!copiedText_) copiedText_ = platform::makeUnreadableCopiedTextReader();
  // The reader is dereferenced here, which is why the fallback above must leave copiedText_ set.
  // It is also declared before pastedSpelling_ in the class, so it is destroyed after the watcher
  // that uses it.
  pastedSpelling_ = std::make_unique<PastedSpellingWatcher>(target_->pasteboard(), *copiedText_, services_.clock);
  pastedSpelling_->setOnMatch([this](const QString& heard, const QString& spelling) {
    // Both preferences are read at each match, so switching off the history or its analysis stops
    // the learning at once, even for a watch that is already running.
    if (!storage::HistoryPreferences(services_.defaults).isHistoryEnabled() ||
        !LocalLearningPreferences(services_.defaults).analyzesHistory())
      return;
    // The task captures copies of the two strings and no this, because it belongs to the store and
    // must not depend on the pipeline still being there. A failed write is logged and the user
    // sees nothing of it.
    services_.history.onOpenStore([heard, spelling](storage::DictationVault& vault) {
      if (auto recorded = vault.recordPastedCorrection(heard, spelling); !recorded)
        qCWarning(pipelineLog, "Pellumar: pasted spelling not learned: %s", qUtf8Printable(storage::describe(recorded.error())));
    });
  });
  DictationInsertionHooks insertionHooks;
  insertionHooks.watchPastedSpelling = [this](const QString& inserted) { pastedSpelling_->watch(inserted); };
  insertionHooks.stopPastedSpellingWatcher = [this] { pastedSpelling_->stop(); };
  insertionHooks.showNotice = showNotice;
  insertionHooks.showSuccess = showSuccess;
  insertionHooks.dictationDataChanged = services_.dictationDataChanged;
  insertionHooks.releaseOverlayFocus = services_.releaseOverlayFocus;
  insertionHooks.isApplicationActive = [this] { return target_->thisApplication().isActive(); };
  insertionHooks.isRunningProcess = [this](qint64 pid) { return target_->thisApplication().isRunning(pid); };
  insertionHooks.secureInputAdvice = [this] { return secureInputAdvice(); };
  // Copies the notice out before clearing it, so one voice edit's message is given once and does
  // not turn up again with the next dictation.
  insertionHooks.takeVoiceEditMessage = [this] {
    std::optional<QString> message = processing_.completionNotice();
    processing_.clearCompletionNotice();
    return message;
  };
  // Insertion, window look-ups and the last-dictation actions below work on the one target_, so
  // they share its inserter and must not outlive it; target_ is declared ahead of them for that
  // reason.
  insertion_ = std::make_unique<DictationInsertion>(
      DictationInsertion::Services{services_.state, target_->inserter(), target_->windows(),
                                   services_.history, services_.defaults, TargetFocus::Clock::system(this),
                                   QCoreApplication::applicationPid()},
      std::move(insertionHooks));
  // Must follow insertion_, which it refers to, and precede review_ and completion_, which both
  // take it as their way to paste.
  insertionStep_ = std::make_unique<InsertionStep>(*insertion_, controller);
  LastDictationActions::Hooks lastDictationHooks;
  lastDictationHooks.isCaptureRunning = [this] { return services_.recorder.isCaptureRunning(); };
  lastDictationHooks.showNotice = showNotice;
  lastDictationHooks.showSuccess = showSuccess;
  lastDictationHooks.secureInputAdvice = [this] { return secureInputAdvice(); };
  lastDictation_ = std::make_unique<LastDictationActions>(
      LastDictationActions::Services{services_.state, target_->inserter(), target_->pasteboard(), services_.history,
                                     services_.defaults},
      std::move(lastDictationHooks));

  HistoryBookkeeping::Hooks bookkeepingHooks;
  bookkeepingHooks.retainsFailedAudio = [this] {
    return storage::HistoryPreferences(services_.defaults).retainsFailedAudio();
  };
  // The hook returns nothing, so a count that could not be written is dropped here and the
  // bookkeeping goes on as if it had been.
  bookkeepingHooks.recordCorrectionUsage = [](storage::DictationVault& vault, const std::vector<CorrectionUsage>& usages) {
    (void)vault.recordCorrectionUsage(usages);
  };
  bookkeepingHooks.recordDictionaryUsage = [](storage::DictationVault& vault, const QString& finalTranscript) {
    (void)vault.recordDictionaryUsage(finalTranscript);
  };
  bookkeepingHooks.now = [this] { return services_.clock.now(); };
  bookkeepingHooks.scheduleRecoveryExpiry = scheduleExpiry;
  bookkeepingHooks.dictationDataChanged = services_.dictationDataChanged;
  // done is called as soon as the archive work has been handed over, not when the copy is written,
  // so bookkeeping does not wait for a long recording. It is also called when the history is
  // closed or the archive is switched off; without it the bookkeeping would not hear that this
  // step is over.
  bookkeepingHooks.archiveRecordingIfEnabled = [this](const QUuid& historyID, std::function<void()> done) {
    archiveRecordingIfEnabled(historyID);
    done();
  };
  bookkeeping_ = std::make_unique<HistoryBookkeeping>(services_.history, std::move(bookkeepingHooks));

  ReviewConfirmation::Hooks reviewHooks;
  reviewHooks.isNonPersistent = [this](const QUuid& id) { return records_.nonPersistentHistoryIDs.contains(id); };
  reviewHooks.recordReviewEdit = &ReviewConfirmation::recordReviewEditInStore;
  // What an edit taught is dictation data the settings window reloads, the Voice profile page
  // with it, at once while the window is on screen.
  reviewHooks.refreshVoiceProfile = services_.dictationDataChanged;
  review_ = std::make_unique<ReviewConfirmation>(
      ReviewConfirmation::Services{services_.state, services_.history, *insertionStep_, services_.defaults},
      std::move(reviewHooks));

  CompletionFlowHooks completionHooks;
  completionHooks.enhanceForMode = [this](ProcessedTranscription processed, const ActiveDictationBehavior& behavior,
                                          std::function<void(ProcessedTranscription)> done) {
    // The text model answers in seconds: it does so on the processing's queue, and the overlay
    // shows the dictation as processing until the answer is back.
    processing_.enhanceForModeInBackground(std::move(processed), behavior, this, std::move(done));
  };
  completionHooks.showError = showError;
  completionHooks.resetActiveDictationBehavior = [&controller] { controller.resetActiveDictationBehavior(); };
  completionHooks.dictationTargetProcessIdentifier = [&controller] { return controller.dictationTargetProcessIdentifier(); };
  completionHooks.recordingDeviceName = [&controller] { return controller.recordingDeviceName(); };
  // The process may have quit since the dictation began; the look-up then finds no application and
  // the answer is none.
  completionHooks.runningApplication = [this](qint64 processIdentifier) -> std::optional<DictationTargetApplication> {
    const auto application = target_->windows().application(processIdentifier);
    if (!application) return std::nullopt;
    return DictationTargetApplication{application->processId, application->applicationId, application->applicationId};
  };
  completionHooks.isNonPersistent = [this](const QUuid& id) { return records_.nonPersistentHistoryIDs.contains(id); };
  // Removes the id from the set that isNonPersistent reads in the review, completion and live
  // preview hooks, so from here on all three see the record as an ordinary one.
  completionHooks.forgetNonPersistent = [this](const QUuid& id) { records_.takeNonPersistent(id); };
  completionHooks.transcribingHistoryID = [this] { return records_.transcribingHistoryID; };
  // Once reset, transcribingHistoryID() also answers none to callers outside the pipeline.
  completionHooks.clearTranscribingHistoryID = [this] { records_.transcribingHistoryID.reset(); };
  completionHooks.scheduleRecoveryExpiry = scheduleExpiry;
  completionHooks.dictationDataChanged = services_.dictationDataChanged;
  completionHooks.setLastQuietDevice = services_.setLastQuietDevice;
  completionHooks.onboardingRecordingSessionID = [&controller] { return controller.onboardingTestID(); };
  completionHooks.clearOnboardingRecordingSessionID = [&controller] { controller.clearOnboardingTestID(); };
  if (auto* onboarding = services_.onboarding) {
    // Both conditions are needed. A recording begun in session A that ends after the page has
    // moved on to session B is refused by the id, and one that ends while the page is hidden is
    // refused by the visibility.
    completionHooks.onboardingTestIsCurrent = [onboarding](const QUuid& session) {
      return onboarding->isTestVisible() && onboarding->session().id == session;
    };
    completionHooks.onboardingReceive = [onboarding](const QString& text, const QUuid& session) {
      const bool taken = onboarding->receive(text, session);
      // The count only: the words themselves stay out of the log.
      if (taken) qCInfo(firstRunLog, "The first-run test box took the dictation (%lld characters)",
                        static_cast<long long>(text.size()));
      return taken;
    };
    completionHooks.onboardingTestError = [onboarding] { return onboarding->testError(); };
  } else {
    // Without a first-run flow no recording is its test.
    completionHooks.onboardingTestIsCurrent = [](const QUuid&) { return false; };
    completionHooks.onboardingReceive = [](const QString&, const QUuid&) { return false; };
    completionHooks.onboardingTestError = [] { return std::optional<QString>(); };
  }
  // livePreview_ is built after the completion flow, so it is looked up through this at the call
  // and not captured as a pointer here.
  completionHooks.finalizePartialStores = [this] { livePreview_->finalizePartialStores(); };
  completionHooks.refreshBenchmarks = services_.refreshBenchmarks;
  completionHooks.overlayKind = services_.overlayKind;
  // Takes the insertion step, bookkeeping and review by dereferencing them, so all three must have
  // been built above.
  completion_ = std::make_unique<CompletionFlow>(
      CompletionFlow::Services{services_.state, services_.history, *insertionStep_, *bookkeeping_, *review_,
                               controller.idleReset(), services_.clock, services_.defaults},
      std::move(completionHooks));
  // Completion and history retry both end their failures in failures_, so a failed transcription
  // is recorded and shown the same way on either path.
  completion_->setFailureHandler([this](QString message, DictationRecorder::RecordedAudio recordedAudio,
                                        std::optional<QUuid> historyID) {
    failures_->handleTranscriptionFailureNow(message, recordedAudio, historyID);
  });

  LivePreviewController::Hooks liveHooks;
  liveHooks.isNonPersistent = [this](const QUuid& id) { return records_.nonPersistentHistoryIDs.contains(id); };
  livePreview_ = std::make_unique<LivePreviewController>(
      LivePreviewController::Services{services_.state, controller, services_.recorder, services_.engines,
                                      services_.history, *target_, services_.clock, services_.defaults, processing_,
                                      TranscriptCorrections(services_.history, services_.defaults, services_.wordCheck, this)},
      std::move(liveHooks));
  // Gets a TranscriptCorrections of its own, made from the same history, preferences and word
  // check as the live preview's, so both correct text by the same sources without sharing an
  // object.
  liveCompletion_ = std::make_unique<LiveDictationCompletion>(LiveDictationCompletion::Services{
      services_.state, *livePreview_, *completion_, *target_, processing_, services_.engines, services_.defaults, services_.history,
      TranscriptCorrections(services_.history, services_.defaults, services_.wordCheck, this)});

  DictationFinishing::Hooks finishingHooks;
  // The plain pointer stays valid because livePreview_ is not replaced after construction and is
  // declared before finishing_, so the finishing step and these hooks are destroyed first.
  auto* live = livePreview_.get();
  finishingHooks.stopLivePreviewScheduling = [live] { live->stopLivePreviewScheduling(true); };
  finishingHooks.resetLivePreviewSession = [live] { live->resetLivePreviewSession(); };
  finishingHooks.livePreviewFallback = [live] { return live->fallback(); };
  finishingHooks.liveTargetProcessIdentifier = [live] { return live->targetProcessIdentifier(); };
  finishingHooks.liveInsertedStableTranscript = [live] { return live->insertedStableTranscript(); };
  // Starts at the first sample the live preview has not committed: with 48000 samples committed,
  // it asks the recorder for samples(48000). Starting earlier would decode speech again whose text
  // has already been committed.
  finishingHooks.liveRemainingSamples = [live, &recorder = services_.recorder] {
    return recorder.samples(live->committedSampleIndex());
  };
  // commit arrives by value, so its audio, behaviour and samples can be moved on without copying
  // the recording.
  finishingHooks.startLiveCommitCompletion = [this](DictationFinishing::LiveCommit commit) {
    liveCompletion_->complete(LiveDictationCompletion::Finish{std::move(commit.recordedAudio), commit.historyID,
                                                              std::move(commit.behavior), commit.targetProcessIdentifier,
                                                              std::move(commit.remainingSamples)});
  };
  finishingHooks.takeLongDictation = [&longDictation = services_.longDictation] { return longDictation.takeForFinish(); };
  // As with the live preview, just the part from the session's current window on is fetched; what
  // lies before it belongs to windows already passed.
  finishingHooks.longDictationTail = [&recorder = services_.recorder](const LongDictationSession& session) {
    return recorder.samples(session.windowStart());
  };
  // Looks at the recording's test id alone, so a test dictation still counts as one after its page
  // is closed; whether the page can take the text is decided later by onboardingTestIsCurrent.
  finishingHooks.isFirstRunTestDictation = [&controller] { return controller.onboardingTestID().has_value(); };
  // Answers with the model of the first Whisper engine in the registry's order. With no registry,
  // or none of that type in it, the answer is the word unknown and not an empty string.
  finishingHooks.whisperModelID = [&engines = services_.engines] {
    if (const auto registry = engines.engineRegistry()) {
      for (const auto& engine : registry->engines())
        if (const auto* whisper = dynamic_cast<const WhisperSpeechEngine*>(engine.get())) return whisper->modelID();
    }
    return QStringLiteral("unknown");
  };
  finishingHooks.refreshStartStopTitle = services_.refreshStartStopTitle;
  finishingHooks.showNotice = services_.showHUDNotice;
  finishing_ = std::make_unique<DictationFinishing>(
      DictationFinishing::Services{services_.state, controller, services_.recorder, services_.engines, services_.history,
                                   records_, services_.clock, services_.defaults, *completion_, *target_, processing_,
                                   services_.wordCheck},
      std::move(finishingHooks));
  // Done after the finishing step and all it refers to are built, since from here on the
  // controller can call it. The destructor takes the pointer back.
  controller.setFinisher(finishing_.get());

  // A retry's text goes through the same refinement and formatting as the dictation's would have.
  HistoryRetry::Hooks retryHooks;
  retryHooks.isResettingVault = services_.isResettingHistory;
  retryHooks.cancelIdleReset = [&controller] { controller.idleReset().cancel(); };
  // A retried recording is listened to again for the Dictionary's words as a dictation is.
  retryHooks.processResult = [this](const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                    const QString& audioPath, std::function<void(ProcessedTranscription)> done) {
    // Refinement and enhancement can answer late, when the pipeline may be gone, so the callback
    // holds a guarded pointer. In that case the text is dropped and done is not called.
    QPointer<DictationPipeline> self(this);
    // This corrections object is a temporary that ends with the statement, so the callback
    // captures self, behavior and done and nothing that belongs to it.
    TranscriptCorrections(services_.history, services_.defaults, services_.wordCheck, this)
        .refine(result, behavior, processing_, this,
                [self, behavior, done = std::move(done)](ProcessedTranscription refined) {
                  if (self) self->processing_.enhanceForModeInBackground(std::move(refined), behavior, self, done);
                },
                audioPath);
  };
  retryHooks.preferredVocabulary = [this](storage::DictationVault& vault, CorrectionLanguageScope scope) {
    return TranscriptCorrections::preferredVocabulary(services_.defaults, vault, scope);
  };
  // Makes the same two counts as the bookkeeping hooks, so a retried dictation weighs as much as a
  // first one. They are independent: if the first fails, the second is still tried.
  retryHooks.recordUsage = [](storage::DictationVault& vault, const ProcessedTranscription& processed) {
    (void)vault.recordCorrectionUsage(processed.correctionUsages);
    (void)vault.recordDictionaryUsage(processed.result.finalTranscript);
  };
  retryHooks.interfaceLanguage = [] { return platform::SystemPreferredLanguages().interfaceLanguage(); };
  retryHooks.showError = showError;
  retryHooks.refreshBenchmarks = services_.refreshBenchmarks;
  // Uses the completion's delay, so a success from a retry stays on screen by the same rule as one
  // from a dictation.
  retryHooks.scheduleSuccessReset = [this] {
    services_.controller.idleReset().schedule(completion_->successResetDelay());
  };
  retryHooks.archiveRecordingIfEnabled = [this](const QUuid& historyID) { archiveRecordingIfEnabled(historyID); };
  retryHooks.refreshAfterRetry = services_.dictationDataChanged;
  retry_ = std::make_unique<HistoryRetry>(
      HistoryRetry::Services{services_.state, services_.history, services_.engines, records_, *failures_,
                             services_.clock, services_.defaults, services_.fields},
      std::move(retryHooks));
}

// The controller is not owned here and must still be alive at this point. The body runs before the
// members are destroyed, so the controller lets go of finishing_ while it still exists; otherwise
// it would keep a dangling pointer.
DictationPipeline::~DictationPipeline() { services_.controller.setFinisher(nullptr); }

std::optional<QUuid> DictationPipeline::transcribingHistoryID() const { return records_.transcribingHistoryID; }

QString DictationPipeline::secureInputAdvice() const {
  // An X11 keyboard has no secure entry mode for another application to hold, so here a paste is
  // refused only for a password field, and the advice says so.
  const auto front = target_->frontmostApplication();
  // With no application in front there is no name to give, and the advice is worded from the
  // secure-input state alone.
  return InsertionNotices::secureInputAdvice(target_->isSecureInputEnabled(), front ? front->name : std::nullopt);
}

void DictationPipeline::archiveRecordingIfEnabled(const QUuid& historyID) {
  // With the history closed the recording is skipped for good: nothing here remembers it for a
  // later opening.
  if (!services_.history.isOpen()) return;
  // Copying a long recording into the archive reseals all of it: that is the store's queue's work.
  const auto limits = storage::AudioHistoryRetention::limitsOf(storage::AudioHistoryPreferences(services_.defaults));
  if (!limits.enabled) return;
  // Limits and time are captured by value when the task is made, not when it runs. If the
  // dictation ends at 10:00:00 and the queue reaches the task at 10:00:05, now is still 10:00:00,
  // and a preference changed in between does not affect this recording.
  services_.history.onOpenStore([limits, historyID, now = QDateTime::currentDateTime()](storage::DictationVault& vault) {
    storage::AudioHistoryRetention::archiveRecordingIfEnabled(vault, limits, historyID, now);
  });
}

}  // namespace pellumar::app
