/*
 * Builds a completion flow over real state, history, bookkeeping and review, and replaces its
 * surroundings with lambdas that read or change plain members of the rig. A test sets those
 * members, calls complete(), then reads the counters, the recorded insertions and the stored
 * record. beginRecord() has to come before a completion that names a record, since it creates both
 * the database row and the audio file that recordingFor() points to. Queued work runs only while
 * events are processed, which settle() does.
 */
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "flow/completion/CompletionFlow.h"
#include "shell/dictation/SharedHistoryAccess.h"
#include "dictation/support/DictationControllerRig.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::testing {

// An insertion step that only remembers what it was asked to insert; `holds` keeps it from
// answering until the test says so.
class RecordingInsertionStep final : public DictationInsertionStep {
 public:
  // The request is stored before done is called, so code that runs inside done already finds it in
  // requests. Without holds, done runs before this method returns.
  void pasteTranscript(InsertionRequest request, std::function<void()> done) override {
    requests.push_back(std::move(request));
    if (holds) {
      // A held callback stays here until the test calls it. Setting holds back to false affects
      // later requests only and releases nothing already pending.
      pending.push_back(std::move(done));
      return;
    }
    done();
  }
  std::vector<InsertionRequest> requests;
  std::vector<std::function<void()>> pending;
  bool holds = false;
};

// The completion flow with the real controller (its error sink and its one pending reset), a
// real history store in a temporary folder, the real bookkeeping chain and review, and hooks
// that count what the flow asks of the screens.
struct CompletionRig {
  // The hooks are filled in before the objects that take them are built, and bookkeeping and
  // review come before flow, whose services dereference both pointers. The lambdas capture this,
  // so the rig has to stay at the address where it was built.
  CompletionRig() {
    hooks.showError = [this](const QString& message, bool noSpeech) { controller().showError(message, noSpeech); };
    hooks.enhanceForMode = [this](ProcessedTranscription processed, const ActiveDictationBehavior&,
                                  std::function<void(ProcessedTranscription)> done) {
      // The transcription goes on unchanged and before the hook returns, so a test sees only that
      // the step was asked for, through the count.
      ++enhancements;
      done(std::move(processed));
    };
    hooks.setLastQuietDevice = [this](const QString& name) { lastQuietDevice = name; };
    hooks.recordingDeviceName = [this] { return deviceName; };
    hooks.isNonPersistent = [this](const QUuid& id) { return nonPersistent.contains(id); };
    hooks.forgetNonPersistent = [this](const QUuid& id) { nonPersistent.remove(id); };
    hooks.onboardingRecordingSessionID = [this] { return onboardingSession; };
    hooks.clearOnboardingRecordingSessionID = [this] { onboardingSession.reset(); };
    hooks.onboardingTestIsCurrent = [this](const QUuid&) { return onboardingCurrent; };
    hooks.onboardingReceive = [this](const QString&, const QUuid&) { return onboardingAccepts; };
    hooks.onboardingTestError = [] { return std::optional<QString>(QStringLiteral("Say the test sentence.")); };
    hooks.resetActiveDictationBehavior = [this] { ++behaviorResets; };
    hooks.dictationTargetProcessIdentifier = [this] { return targetProcess; };
    hooks.runningApplication = [this](qint64 processIdentifier) -> std::optional<DictationTargetApplication> {
      // Only the process the test chose is known. With targetProcess at 42, a query for 42 gives
      // the text editor and one for 43 gives nothing; with targetProcess unset, every query gives
      // nothing.
      if (!targetProcess || processIdentifier != *targetProcess) return std::nullopt;
      return DictationTargetApplication{processIdentifier, QStringLiteral("org.gnome.TextEditor"),
                                        QStringLiteral("org.gnome.TextEditor")};
    };
    hooks.finalizePartialStores = [this] { ++partialStoreFinalizations; };
    hooks.dictationDataChanged = [this] { ++dataChanges; };
    hooks.refreshBenchmarks = [this] { ++benchmarkRefreshes; };
    hooks.scheduleRecoveryExpiry = [this] { ++expiries; };
    hooks.overlayKind = [this] { return overlay; };
    pellumar::testing::setInert(hooks.transcribingHistoryID, hooks.clearTranscribingHistoryID);
    // Nothing is moved or copied: the id is noted and done runs at once, so the bookkeeping chain
    // isn't held up here.
    bookkeepingHooks.archiveRecordingIfEnabled = [this](const QUuid& id, std::function<void()> done) {
      archived.push_back(id);
      done();
    };
    bookkeepingHooks.retainsFailedAudio = [] { return true; };
    bookkeepingHooks.now = [this] { return base.clock.now(); };
    // Raises the same counter as the flow's hook of this name, as dataChangesd does for its pair.
    // A count therefore covers both sources and can't tell which one asked.
    bookkeepingHooks.scheduleRecoveryExpiry = [this] { ++expiries; };
    bookkeepingHooks.dictationDataChanged = [this] { ++dataChanges; };
    pellumar::testing::setInert(bookkeepingHooks.recordCorrectionUsage, bookkeepingHooks.recordDictionaryUsage);
    bookkeeping = std::make_unique<HistoryBookkeeping>(base.history, bookkeepingHooks);
    // A review learns into the rig's store, as the application's does; the Voice profile page is
    // the review's own tests' to watch.
    reviewHooks.isNonPersistent = [this](const QUuid& id) { return nonPersistent.contains(id); };
    reviewHooks.recordReviewEdit = &ReviewConfirmation::recordReviewEditInStore;
    pellumar::testing::setInert(reviewHooks.refreshVoiceProfile);
    review = std::make_unique<ReviewConfirmation>(
        ReviewConfirmation::Services{state(), base.history, insertion, base.defaults}, reviewHooks);
    flow = std::make_unique<CompletionFlow>(
        CompletionFlow::Services{state(), base.history, insertion, *bookkeeping, *review, controller().idleReset(),
                                 base.clock, base.defaults},
        hooks);
    base.state->setPhase(AppState::Phase::transcribing());
  }

  AppState& state() { return *base.state; }
  DictationController& controller() { return *base.controller; }

  // The vault is resolved on first use. The dereference needs resolveVault to have set it by the
  // time the call returns, so this can't stand in front of a resolve that finishes later.
  storage::DictationVault& vault() {
    if (!base.history.vault) base.history.resolveVault([](Expected<storage::DictationVault*, storage::VaultError>) {});
    return *base.history.vault;
  }

  // A record as the start of a dictation leaves it: transcribing, with its recording as recovery
  // audio.
  QUuid beginRecord() {
    // The id comes first because the recovery path is derived from it. The row has to exist before
    // it can be marked as transcribing. The 2.0 matches what recordingFor() reports and isn't
    // measured from the samples.
    const QUuid id = QUuid::createUuid();
    storage::DictationDraft draft;
    draft.id = id;
    draft.startedAt = base.clock.now();
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    draft.recoveryAudioPath = vault().recoveryAudioPath(id);
    EXPECT_TRUE(vault().begin(draft));
    writeWav(draft.recoveryAudioPath);
    EXPECT_TRUE(vault().markTranscribing(id, 2.0));
    return id;
  }

  // A failed ASSERT leaves only this function, which must return void for that; the caller carries
  // on with the test already marked as failed.
  static void writeWav(const QString& path) {
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, 16000));
    std::vector<float> samples(16000, 0.1f);
    ASSERT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    ASSERT_TRUE(writer.finish());
  }

  DictationRecorder::RecordedAudio recordingFor(const std::optional<QUuid>& id) {
    // The counter goes up even when an id replaces the path. A call with an id followed by one
    // without therefore writes take-2.wav, not take-1.wav.
    QString path = base.history.dir.path() + QStringLiteral("/take-%1.wav").arg(++takes);
    if (id) {
      // No file is written on this branch: the audio is the one beginRecord() left at that path.
      path = vault().recoveryAudioPath(*id);
    } else {
      writeWav(path);
    }
    return DictationRecorder::RecordedAudio{path, 2.0, false, std::nullopt};
  }

  static ProcessedTranscription transcription(const QString& finalText, const QString& rawText) {
    // The result takes the raw text first, the reverse of this helper's parameters. Both are
    // strings, so a swap would compile unnoticed.
    return ProcessedTranscription{TranscriptionResult(rawText, finalText, 0, false, QStringLiteral("whisper-base"), 0.5,
                                                      {}, 0, {}, {}, false, false, SubtitleTimingSource::word),
                                  {}, 1};
  }

  std::optional<storage::DictationRecord> record(const QUuid& id) { return base.record(id); }

  // Runs one completion to its end, with the work it queued on the main thread.
  void complete(ProcessedTranscription processed, const std::optional<QUuid>& id,
                std::optional<QString> insertionText = std::nullopt, bool hasPriorInsertion = false,
                ActiveDictationBehavior behavior = {}) {
    // The callback writes to this local by reference, so the completion has to end before the
    // function returns.
    bool done = false;
    flow->completeNow(std::move(processed), recordingFor(id), id, std::move(insertionText), hasPriorInsertion,
                      std::move(behavior), [&done] { done = true; });
    settle();
    EXPECT_TRUE(done) << "the completion never ended";
  }

  static void settle() {
    // Each pass handles what is pending and returns without waiting. Repeating it lets queued work
    // that queues more work finish, but a timer that isn't due yet is not waited for.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }

  // Members are destroyed in reverse order, so flow goes before the review, bookkeeping, insertion
  // step and base it was built on.
  DictationControllerRig base;
  RecordingInsertionStep insertion;
  CompletionFlowHooks hooks;
  HistoryBookkeeping::Hooks bookkeepingHooks;
  ReviewConfirmation::Hooks reviewHooks;
  std::unique_ptr<HistoryBookkeeping> bookkeeping;
  std::unique_ptr<ReviewConfirmation> review;
  std::unique_ptr<CompletionFlow> flow;

  int enhancements = 0;
  int takes = 0;
  std::optional<QString> deviceName;
  std::optional<QString> lastQuietDevice;
  QSet<QUuid> nonPersistent;
  std::vector<QUuid> archived;
  std::optional<QUuid> onboardingSession;
  bool onboardingCurrent = false;
  bool onboardingAccepts = false;
  int behaviorResets = 0;
  std::optional<qint64> targetProcess;
  int partialStoreFinalizations = 0;
  int dataChanges = 0;
  int benchmarkRefreshes = 0;
  int expiries = 0;
  std::optional<OverlayKind> overlay;
};

}  // namespace pellumar::app::testing
