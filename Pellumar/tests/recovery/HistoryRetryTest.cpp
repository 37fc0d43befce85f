/*
 * Runs retries of failed dictations from the history and checks both the answer the caller gets
 * and what is left in the phase, the record and the retry folders. A retry has two moments to wait
 * for: its callback answers on refusal or once transcription has started, and its task ends later,
 * which shows in the rig's endedTasks. Tests that look into a running retry fill
 * retryHooks.processResult first, then call makeRetry, then start the retry. The hook receives the
 * engine's result and passes a processed one on through done, so it can observe or replace the
 * text before it is stored.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/fixtures/FileMode.h"
#include <sys/stat.h>

#include "recovery/support/RecoveryRig.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::permissionBitsOf;

using Phase = AppState::Phase;
using storage::DictationStatus;
using Answer = std::optional<Status<HistoryRetryError>>;

// Shared by the refusals that come from other work in progress, so the tests compare against one
// wording.
const QString busyText = QStringLiteral("Finish the current dictation before retrying.");

PELLUMAR_RETRY_FOLDERS_ARE_PRIVATE("HistoryRetryTest.*");

// Holds one rig per test; tests that loop over cases with different setups build a local rig for
// each case instead and use only the folders from here.
class HistoryRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test touches retry folders that
    // were not given to it.
    if (!folders.given()) GTEST_SKIP() << "needs its own retry folders, set before its threads start: run it alone, as CTest does";
  }
  // For retries answered before retryHistoryRecord returns: the callback writes to a local of this
  // method, so a later answer would have nowhere to go. The record must exist, as the lookup is
  // dereferenced unchecked.
  Answer retry(const QUuid& id) {
    Answer answer;
    rig.retry->retryHistoryRecord(*rig.record(id), [&answer](Status<HistoryRetryError> status) { answer = status; });
    return answer;
  }
  // For answers that may come later: the callback writes to the caller's variable, which must
  // outlive the retry's preparation. The returned copy shows only what had arrived when the call
  // came back.
  Answer retry(const storage::DictationRecord& record, Answer& answer) {
    rig.retry->retryHistoryRecord(record, [&answer](Status<HistoryRetryError> status) { answer = status; });
    return answer;
  }
  // Waits up to 60 seconds for a first ended task. Nothing here empties the list, so after one
  // task has ended this returns true at once and cannot wait for a second.
  bool waitForTaskEnd() {
    return pellumar::testing::waitUntil([&] { return !rig.endedTasks.empty(); }, 60'000);
  }

  // Declared before the rig, so the folders exist when the rig is built and are still there while
  // it is destroyed.
  PrivateTemporaryFolders folders;
  RecoveryRig rig;
};

// Each refusal says why in its own words, leaves the phase and the record alone and leaves no
// folder behind.
TEST_F(HistoryRetryTest, RefusalsSayWhyAndChangeNothing) {
  // The arrange step gets the rig and a copy of the record. What it changes in the copy reaches
  // the retry but not the store, which is why the stored record can be checked as untouched
  // afterwards.
  struct Case {
    const char* name;
    std::function<void(RecoveryRig&, storage::DictationRecord&)> arrange;
    QString text;
    bool cancelsIdleReset;
  };
  // The first five cases are refused as busy and leave the pending idle reset alone. The last
  // three fail on the recording or the engine and cancel it once.
  const Case cases[] = {
      {"listening", [](RecoveryRig& r, auto&) { r.state->setPhase(Phase::listening()); }, busyText, false},
      {"transcribing", [](RecoveryRig& r, auto&) { r.state->setPhase(Phase::transcribing()); }, busyText, false},
      {"reviewing", [](RecoveryRig& r, auto&) { r.state->setPhase(Phase::reviewing()); }, busyText, false},
      {"a recording is starting", [](RecoveryRig& r, auto&) { r.state->setStartingRecording(true); }, busyText, false},
      {"the history is being reset", [](RecoveryRig& r, auto&) { r.resettingVault = true; }, busyText, false},
      {"the recovery audio has expired", [](RecoveryRig&, storage::DictationRecord& record) { record.recoveryAudioPath.reset(); },
       QStringLiteral("The recovery audio is no longer available."), true},
      {"no engines yet", [](RecoveryRig& r, auto&) { r.engines.registry.reset(); },
       QStringLiteral("No speech engine is available."), true},
      {"a Spanish record and an English-only engine",
       [](RecoveryRig& r, storage::DictationRecord& record) {
         record.language = QStringLiteral("es");
         // The registry holds just this engine, so the Spanish record has no other model to fall
         // back on.
         auto english = std::make_shared<platform::FakeSpeechEngine>(
             platform::FakeSpeechEngine::descriptorFor(QStringLiteral("parakeet-tdt-0.6b-v2"), EngineFamily::parakeetTDT),
             ModelLanguageCapability::english);
         r.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{english},
                                                               QStringList{QStringLiteral("parakeet-tdt-0.6b-v2")});
       },
       QStringLiteral("This recording used Spanish. Select a compatible engine before retrying."), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig keeps one case's phase, flags or missing registry from causing the next case's
    // refusal.
    RecoveryRig r;
    const QUuid id = r.failedRecord(r.clock.now().addSecs(-60));
    storage::DictationRecord record = *r.record(id);
    c.arrange(r, record);
    // Read after arranging, because three of the cases set the phase themselves: the listening
    // case must end in listening, not in idle.
    const Phase before = r.state->phase();

    Answer answer;
    r.retry->retryHistoryRecord(record, [&answer](Status<HistoryRetryError> status) { answer = status; });
    // Refusals may be answered after the call returns, so the test waits instead of reading the
    // answer straight away.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, 30'000));
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().localizedDescription(), c.text) << "shown as it is, not as a database error";
    EXPECT_EQ(r.state->phase(), before);
    EXPECT_EQ(r.idleResetCancels, c.cancelsIdleReset ? 1 : 0);
    EXPECT_FALSE(r.retry->isPreparing());
    EXPECT_EQ(r.records.transcribingHistoryID, std::nullopt);
    EXPECT_EQ(r.record(id)->status, DictationStatus::failed);
    // Holds for the expired case too, since there the path was cleared only in the copy handed to
    // the retry.
    EXPECT_TRUE(r.record(id)->recoveryAudioPath);
    EXPECT_TRUE(folders.retryFolders().isEmpty()) << qPrintable(folders.retryFolders().join(u' '));
  }
}

TEST_F(HistoryRetryTest, ASecondRetryIsRefusedWhileTheFirstIsPrepared) {
  const QUuid id = rig.failedRecord(rig.clock.now().addSecs(-60));
  const auto record = *rig.record(id);
  // Keeps the first retry in its preparation, so that the second one meets it there.
  rig.store.holdOpening = true;
  Answer first;
  Answer second;
  retry(record, first);
  retry(record, second);
  // Checked without waiting: the second retry must be refused within its own call, while the first
  // still has no answer.
  ASSERT_TRUE(second.has_value());
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error().localizedDescription(), busyText);
  EXPECT_FALSE(first.has_value());
  rig.store.holdOpening = false;
  rig.store.completeOpening();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return first.has_value(); }, 30'000));
  EXPECT_TRUE(*first);
  // The answer only says that transcription has started. Waiting for the end keeps the rig and the
  // local answers alive until the task is through.
  ASSERT_TRUE(waitForTaskEnd());
}

// The preparation waits for the store twice; a dictation begun while it waits keeps the phase
// and the overlay, and the retry steps back.
TEST_F(HistoryRetryTest, ADictationBegunDuringThePreparationWins) {
  // The number is how many store calls are answered before the dictation begins. With 0 the phase
  // changes at the first call; with 1 the first call passes and the phase changes at the second.
  for (const int storeCallsBefore : {0, 1}) {
    SCOPED_TRACE(storeCallsBefore);
    const QUuid id = rig.failedRecord(rig.clock.now().addSecs(-60));
    // Both passes share one rig, so the count of store calls has to start from zero again for the
    // comparison in the hook to hold.
    rig.access.resolves = 0;
    rig.access.beforeAnswer = [&](int answered) {
      if (answered == storeCallsBefore) rig.state->setPhase(Phase::listening());
    };
    Answer answer;
    retry(*rig.record(id), answer);
    // The hook refers to this pass's loop variable and must not outlive it.
    rig.access.beforeAnswer = nullptr;

    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().localizedDescription(), busyText);
    EXPECT_EQ(rig.state->phase(), Phase::listening());
    EXPECT_EQ(rig.records.transcribingHistoryID, std::nullopt);
    EXPECT_EQ(rig.record(id)->status, DictationStatus::failed);
    EXPECT_TRUE(folders.retryFolders().isEmpty());
    EXPECT_FALSE(rig.retry->isPreparing());
    // Without this the second pass would be refused for the phase the first one left, before
    // reaching the store call it is about.
    rig.state->setPhase(Phase::idle());
  }
}

// The generated Whisper model decodes the stored recording; the record takes the new text. While
// the retry runs its unsealed audio lies only in a private folder of its own.
TEST_F(HistoryRetryTest, ARetryDecodesTheStoredAudioAndUpdatesTheRecord) {
  const auto& fixtures = pellumar::testing::SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << qPrintable(fixtures.problem);
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({fixtures.modelPath});
  auto whisper = std::make_shared<WhisperSpeechEngine>(
      PellumarConfiguration{fixtures.modelPath, LanguageProfile::english()},
      WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr, nullptr, nullptr,
                                                     pellumar::testing::unhurriedDecodeDeadline});
  rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{whisper},
                                                          QStringList{whisper->modelID()});

  const QUuid id = rig.recordingRecord(rig.clock.now().addSecs(-60));
  const QString recovery = rig.vault().recoveryAudioPath(id);
  // QFile::copy does not overwrite an existing file, so the rig's own audio has to go before the
  // speech sample takes its place.
  ASSERT_TRUE(QFile::remove(recovery));
  ASSERT_TRUE(QFile::copy(fixtures.speechWav16k, recovery));
  ASSERT_TRUE(rig.vault().markFailed(id, QStringLiteral("Local transcription failed."), true, rig.clock.now()));

  // Filled inside the hook, because the folder and its audio exist only while the retry runs; by
  // the time the task has ended there is nothing left to inspect.
  mode_t folderMode = 0;
  mode_t fileMode = 0;
  QString seenPath;
  QString heard;
  rig.retryHooks.processResult = [&](const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                     const QString& audioPath, std::function<void(ProcessedTranscription)> done) {
    seenPath = audioPath;
    folderMode = permissionBitsOf(QFileInfo(audioPath).path());
    fileMode = permissionBitsOf(audioPath);
    heard = result.finalTranscript;
    EXPECT_EQ(behavior.modelID, whisper->modelID());
    EXPECT_EQ(behavior.snippetBundleID, QStringLiteral("org.example.editor"));
    // The result is passed on unchanged, so the stored transcript can be compared with the text
    // heard here.
    done(ProcessedTranscription{result, {}, 1});
  };
  rig.makeRetry();

  const Answer answer = retry(id);
  ASSERT_TRUE(answer.has_value()) << "the History screen is answered once transcription has started";
  ASSERT_TRUE(*answer);
  // These three describe the time between the answer and the end of the task, so they are read
  // before waiting; success then replaces the phase, the record's status and the transcribing ID.
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  EXPECT_EQ(rig.records.transcribingHistoryID, id);
  EXPECT_EQ(rig.record(id)->status, DictationStatus::transcribing);
  ASSERT_TRUE(waitForTaskEnd());

  // The folder name carries the record's ID in upper case without braces, so a record 1a2b… is
  // unsealed below pellumar-retry-1A2B….
  EXPECT_TRUE(seenPath.startsWith(folders.runtimeDir() + QStringLiteral("/pellumar-retry-") +
                                  id.toString(QUuid::WithoutBraces).toUpper()))
      << qPrintable(seenPath);
  // Only the owner may enter the folder or read the audio: 0700 and 0600 leave no bits for group
  // or others.
  EXPECT_EQ(folderMode, 0700u);
  EXPECT_EQ(fileMode, 0600u);
  // Without this check, an empty decode would still satisfy the comparison of the stored text with
  // the heard one.
  EXPECT_FALSE(heard.trimmed().isEmpty());
  const auto stored = rig.record(id);
  EXPECT_EQ(stored->status, DictationStatus::ready);
  EXPECT_EQ(stored->finalTranscript, heard);
  // A successful retry gives up the recovery audio, both the path in the record and the file
  // itself.
  EXPECT_EQ(stored->recoveryAudioPath, std::nullopt);
  EXPECT_FALSE(QFile::exists(recovery));
  EXPECT_EQ(rig.state->phase(), Phase::success());
  EXPECT_EQ(rig.state->lastTranscript(), heard);
  EXPECT_EQ(rig.successResets, 1);
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_EQ(rig.records.transcribingHistoryID, std::nullopt);
  EXPECT_TRUE(ModelBenchmarkStore::summary(whisper->modelID(), rig.defaults).has_value());
  EXPECT_EQ(rig.benchmarkRefreshes, 1) << "the model manager reads the new benchmark";
  EXPECT_EQ(rig.retryRefreshes, 1) << "the screens read the stored transcript";
  EXPECT_TRUE(folders.retryFolders().isEmpty());
}

// An empty retried transcript is a no-speech failure judged by the retried recording's own
// loudness, whatever the last dictation's session peak was.
TEST_F(HistoryRetryTest, ANoSpeechRetryIsJudgedByItsOwnAudio) {
  struct Case {
    const char* name;
    double sessionPeak;
    float retryAmplitude;
    std::optional<QString> quietDevice;
  };
  // In each case the session peak points the opposite way from the retried audio, so a retry
  // judged by the session would get both cases wrong.
  const Case cases[] = {
      {"quiet retry after a loud dictation", 0.9, 0.0005f, QStringLiteral("your microphone")},
      {"loud retry after a quiet dictation", 0.0, 0.3f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig r;
    r.retryHooks.processResult = [](const TranscriptionResult& result, const ActiveDictationBehavior&, const QString&,
                                    std::function<void(ProcessedTranscription)> done) {
      TranscriptionResult blank = result;
      // Whitespace rather than an empty string, so the test also covers that such text counts as
      // no speech.
      blank.finalTranscript = QStringLiteral(" \n ");
      done(ProcessedTranscription{blank, {}, 1});
    };
    r.makeRetry();
    // A peak of 0 is not reported at all; that case runs with the level as the new rig has it.
    if (c.sessionPeak > 0) r.state->audioLevel().report(c.sessionPeak, {});
    // Kept to check the expiry, which counts from the recording and not from the retry: 86,400
    // seconds after a start 60 seconds ago is 86,340 seconds from now.
    const QDateTime startedAt = r.clock.now().addSecs(-60);
    const QUuid id = r.failedRecord(startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), c.retryAmplitude);

    Answer answer;
    r.retry->retryHistoryRecord(*r.record(id), [&answer](Status<HistoryRetryError> status) { answer = status; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !r.endedTasks.empty(); }, 10'000));
    EXPECT_EQ(r.errors, (std::vector<std::pair<QString, bool>>{{QStringLiteral("No speech detected."), true}}));
    EXPECT_EQ(r.lastQuietDevice, c.quietDevice);
    const auto stored = r.record(id);
    EXPECT_EQ(stored->status, DictationStatus::failed);
    EXPECT_EQ(stored->recoveryAudioExpiresAt, startedAt.addSecs(86'400)) << "the first expiry stays";
    // The failed retry leaves the audio readable, unlike a successful one.
    EXPECT_TRUE(r.vault().recoveryAudioData(id));
    EXPECT_TRUE(folders.retryFolders().isEmpty());
  }
}

TEST_F(HistoryRetryTest, ARetryWhileHistoryIsPausedIsNotStored) {
  const QUuid id = rig.failedRecord(rig.clock.now().addSecs(-60));
  // History is paused while the retry transcribes: the pause is in place before its text comes
  // back, however quickly the engine answers.
  rig.retryHooks.processResult = [&](const TranscriptionResult& result, const ActiveDictationBehavior&, const QString&,
                                     std::function<void(ProcessedTranscription)> done) {
    rig.records.nonPersistentHistoryIDs.insert(id);
    done(ProcessedTranscription{result, {}, 1});
  };
  rig.makeRetry();
  ASSERT_TRUE(retry(id).has_value());
  ASSERT_TRUE(waitForTaskEnd());
  // The record is removed altogether rather than kept with its old failed status, and its ID is
  // taken out of the paused set again.
  EXPECT_FALSE(rig.record(id));
  EXPECT_EQ(rig.errors, (std::vector<std::pair<QString, bool>>{{HistoryRetry::historyPausedMessage, false}}));
  EXPECT_TRUE(rig.records.nonPersistentHistoryIDs.isEmpty());
  EXPECT_TRUE(folders.retryFolders().isEmpty());
}

// A snippet kept for the record's application, listed by its desktop entry's name, expands in the
// retry of a dictation made in one of its windows, as it did in the dictation; another's does not.
TEST_F(HistoryRetryTest, ARetryTakesTheSnippetsOfTheApplicationItsWindowBelongsTo) {
  VoiceSnippet signature;
  signature.name = QStringLiteral("Signature");
  signature.trigger = QStringLiteral("insert my signature");
  signature.content = QStringLiteral("Best, Anna");
  signature.appBundleIDs = {QStringLiteral("editor-app")};
  // Copied from the first snippet, so the two differ only in trigger, content and application.
  VoiceSnippet other = signature;
  other.trigger = QStringLiteral("insert my address");
  other.content = QStringLiteral("1 Main Street");
  other.appBundleIDs = {QStringLiteral("mail-app")};
  ASSERT_TRUE(SnippetPreferences::save({signature, other}, rig.defaults));

  QStringList expanded;
  rig.retryHooks.processResult = [&](const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                     const QString&, std::function<void(ProcessedTranscription)> done) {
    // Both phrases go through the engine with the snippets and application ID the retry itself
    // supplied. A trigger whose snippet does not apply leaves its phrase as it was said.
    for (const char* said : {"Thanks. Insert my signature", "Thanks. Insert my address"})
      expanded << SnippetEngine::apply(QString::fromLatin1(said), behavior.snippets, true, behavior.snippetBundleID).text;
    done(ProcessedTranscription{result, {}, 1});
  };
  rig.makeRetry();
  const QUuid id = rig.failedRecord(rig.clock.now().addSecs(-60));
  ASSERT_TRUE(retry(id).has_value());

  // The retry has been answered by now but waits for this match; the test replies in place of the
  // desktop, and the task cannot be expected to end before that.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !rig.fields.applicationMatches.empty(); }, 10'000))
      << "the retry asks which of the snippets' applications the record's window belongs to";
  ASSERT_EQ(rig.fields.applicationMatches.size(), 1u);
  EXPECT_EQ(rig.fields.applicationMatches[0].windowName, QStringLiteral("org.example.editor"));
  EXPECT_EQ(rig.fields.applicationMatches[0].chosen, (QStringList{"editor-app", "mail-app"}));
  // The window is named org.example.editor while the snippet lists editor-app, so this reply is
  // what links the two. Leaving out mail-app keeps the address snippet from expanding.
  rig.fields.applicationMatches[0].done({QStringLiteral("editor-app")});
  ASSERT_TRUE(waitForTaskEnd());
  EXPECT_EQ(expanded, (QStringList{"Thanks. Best, Anna", "Thanks. Insert my address"}));
}

// Both records have the language hi, so the model ID alone decides: hindi2hinglish-prime gives the
// Hinglish profile, whisper-large-v3-turbo keeps Hindi in the spoken language's output mode.
TEST_F(HistoryRetryTest, AHinglishWhisperRecordIsRetriedInLatinScript) {
  storage::DictationRecord record;
  record.language = QStringLiteral("hi");
  record.modelID = QStringLiteral("hindi2hinglish-prime");
  EXPECT_EQ(HistoryRetry::retryProfile(record), LanguageProfile::hinglish());
  record.modelID = QStringLiteral("whisper-large-v3-turbo");
  EXPECT_EQ(HistoryRetry::retryProfile(record), (LanguageProfile{QStringLiteral("hi"), TranscriptionOutputMode::spokenLanguage}));
}

}  // namespace
}  // namespace pellumar::app::testing
