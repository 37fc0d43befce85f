// The history model over a real store: an SQLite file in a temporary folder, sealed with a key the
// session's Secret Service keeps. Run only in a private session bus with an unlocked GNOME Keyring
// (HistoryKeyring.cmake).
#include <gtest/gtest.h>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/QtDictationClock.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/KeyringHistoryAccess.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/history/QueuedHistoryVault.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "flow/recovery/HistoryRetry.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "flow/recovery/TranscriptionFailureHandler.h"

namespace pellumar::app {
namespace {

using storage::DictationStatus;

// Records are written straight into the vault, while the model reaches the same store through the
// queue. The queue is built over the store, so it must be declared after it and is destroyed
// before it.
class HistoryOnSecretServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running. The tests use the vault pointer
    // without checking it again, so they must not start without one.
    ASSERT_TRUE(store.vault) << store.failure.toStdString();
    storage::HistoryPreferences(defaults).setHistoryEnabled(true);
    storage::HistoryPreferences(defaults).setRetainsFailedAudio(true);
  }

  using RetryRecord =
      std::function<void(const storage::DictationRecord&, std::function<void(Expected<Done, QString>)>)>;

  // A test that retries nothing leaves the retry out.
  std::unique_ptr<HistoryViewModel> makeModel(RetryRecord retry = {}) {
    auto services = testing::historyModelServices(
        defaults, [this](HistoryAnswer<HistoryVault*> answer) { queued.provide(std::move(answer)); });
    if (retry) services.retryRecord = std::move(retry);
    auto model = std::make_unique<HistoryViewModel>(std::move(services));
    pellumar::testing::setInert(model->onHistoryChanged);
    // The first load has answered by now. A dictation written after this point shows up only when
    // the model loads again.
    testing::FakeHistoryVault::settle();
    return model;
  }

  // A dictation that ends inserted, or failed; a failed one keeps `audio` as its recovery recording.
  QUuid dictation(const QString& text, bool fails, bool withAudio = false) {
    // Takes the record through the steps of a real dictation: begin, the recording, transcribing,
    // and then either a failure or a transcript with its insertion. The text is used only when the
    // dictation succeeds; a failed one ends without a transcript.
    storage::DictationDraft draft;
    draft.id = QUuid::createUuid();
    draft.startedAt = QDateTime::currentDateTime().addSecs(-60);
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    // The vault chooses the path from the id, and the recording must be written to exactly that
    // file for a later retry to find it.
    draft.recoveryAudioPath = store.vault->recoveryAudioPath(draft.id);
    EXPECT_TRUE(store.vault->begin(draft));
    if (withAudio) writeSpeechLikeWav(draft.recoveryAudioPath);
    EXPECT_TRUE(store.vault->markTranscribing(draft.id, 3));
    if (fails) {
      // withAudio also tells the store whether a recording exists, so the flag agrees with whether
      // the file was written above.
      EXPECT_TRUE(store.vault->markFailed(draft.id, QStringLiteral("engine failed"), withAudio, QDateTime::currentDateTime()));
    } else {
      EXPECT_TRUE(store.vault->storeTranscript(draft.id, text, text, QDateTime::currentDateTime(), 0, false, 1));
      EXPECT_TRUE(store.vault->markInsertion(draft.id, DictationStatus::inserted));
    }
    return draft.id;
  }

  // Writes one second of sound: 16000 samples at 16000 Hz. The sign changes every 20 samples, so a
  // period takes 40 and the tone is 400 Hz. The function returns void because the ASSERT macros
  // leave by a plain return.
  static void writeSpeechLikeWav(const QString& path) {
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, 16000));
    std::vector<float> samples(16000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 40 < 20 ? 0.3f : -0.3f);
    ASSERT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    ASSERT_TRUE(writer.finish());
  }

  InMemorySettingsStore defaults;
  testing::KeyringHistoryAccess store{QStringLiteral("com.pellumar.app.historytests.vault")};
  QueuedHistoryVault queued{store};
};

TEST_F(HistoryOnSecretServiceTest, DeletingAllOfOneScopeLeavesTheOther) {
  dictation(QStringLiteral("standard one"), false);
  dictation(QString(), true);
  auto model = makeModel();
  ASSERT_EQ(model->records().size(), 2u);
  // A search that matches neither record. Deleting by scope must go by the scope alone, not by
  // what the search leaves visible.
  model->setSearchText(QStringLiteral("nothing matches this"));
  model->deleteAll(HistoryScope::recovery);
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  ASSERT_EQ(model->records().size(), 1u);
  EXPECT_EQ(model->records().front().finalTranscript, QStringLiteral("standard one"));

  // Written to the store behind the model's back. The model learns of it from the reload that
  // follows the deletion.
  dictation(QString(), true);
  // Despite its name, the scope "all" covers the standard history only: "standard one" is deleted
  // and the new failed record survives.
  model->deleteAll(HistoryScope::all);
  testing::FakeHistoryVault::settle();
  ASSERT_EQ(model->records().size(), 1u) << "the search hid nothing from the deletion, and the inbox stays";
  EXPECT_TRUE(model->records().front().belongsToRecoveryHistory());
}

TEST_F(HistoryOnSecretServiceTest, TheStoreRefusesASpellingLongerThan120Characters) {
  // One character over the limit. The word does occur in the transcript, so the refusal comes from
  // the store and has a different message from that for a spelling that is not in the text.
  const QString longWord = QString(121, QLatin1Char('k'));
  dictation(QStringLiteral("see ") + longWord, false);
  auto model = makeModel();
  ASSERT_EQ(model->records().size(), 1u);
  std::optional<bool> saved;
  model->addSpellingCorrection(longWord, QStringLiteral("short"), model->records().front(), [&](bool s) { saved = s; });
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(saved, false);
  EXPECT_EQ(model->errorMessage(), HistoryViewModel::spellingRefusedMessage);

  // Empties the first answer, so that the true below can come only from the second save.
  saved.reset();
  // "SEE" is found although the transcript has "see". Case is ignored when looking for the word,
  // but the rule keeps it as typed, as the check of its source shows.
  model->addSpellingCorrection(QStringLiteral("SEE"), QStringLiteral("look"), model->records().front(), [&](bool s) { saved = s; });
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(saved, true);
  auto rules = store.vault->correctionRules();
  // Exactly one rule: the refused spelling left nothing behind.
  ASSERT_TRUE(rules && rules->size() == 1);
  EXPECT_EQ(rules->first().source, QStringLiteral("SEE"));
}

// The application's retry over the same store: the failed record's recovery audio is transcribed
// again, and the model, reloaded when the retry has stored its transcript, lists it ready and out
// of the Recovery Inbox.
TEST_F(HistoryOnSecretServiceTest, RetryingAFailedRecordWithItsAudioGivesAReadyRecord) {
  auto markers = std::make_shared<platform::FakeActivityMarkers>();
  AppState state(defaults, defaults, std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
  InFlightHistoryRecords inFlight;
  // The retry here succeeds: the failure path is not taken.
  TranscriptionFailureHandler::Hooks failureHooks;
  pellumar::testing::setInert(failureHooks.resetActiveDictationBehavior, failureHooks.dictationDataChanged,
                              failureHooks.showError, failureHooks.scheduleRecoveryExpiry,
                              failureHooks.recordingDeviceName, failureHooks.setLastQuietDevice);
  QtDictationClock clock;
  TranscriptionFailureHandler failures(TranscriptionFailureHandler::Services{state, store, inFlight, defaults, clock},
                                       std::move(failureHooks));
  testing::StubEngineHost engines;
  std::vector<QString> shownErrors;
  // The model needs the retry and the retry's hooks need the model. This pointer breaks the
  // circle: it stays null until the model exists, and the refresh hook does nothing until then.
  HistoryViewModel* listed = nullptr;
  HistoryRetry::Hooks hooks;
  hooks.showError = [&](const QString& message, bool) { shownErrors.push_back(message); };
  hooks.refreshAfterRetry = [&] {
    if (listed) listed->refresh();
  };
  // Hands the engine's result on unchanged and at once, so the stored text is exactly what the
  // stub engine returned.
  hooks.processResult = [](const TranscriptionResult& result, const ActiveDictationBehavior&, const QString&,
                           std::function<void(ProcessedTranscription)> done) {
    done(ProcessedTranscription{result, {}, 1});
  };
  pellumar::testing::setInert(hooks.isResettingVault, hooks.cancelIdleReset, hooks.preferredVocabulary,
                              hooks.interfaceLanguage, hooks.scheduleSuccessReset, hooks.refreshBenchmarks,
                              hooks.archiveRecordingIfEnabled, hooks.recordUsage);
  testing::ScriptedFieldSource fields;
  HistoryRetry retry(HistoryRetry::Services{state, store, engines, inFlight, failures, clock, defaults, fields}, hooks);
  bool ended = false;
  QObject::connect(&retry, &HistoryRetry::taskEnded, [&](const QUuid&) { ended = true; });

  // Stored before the model is built, so the first load lists it. It needs its recording, since
  // that is what gets transcribed again.
  const QUuid id = dictation(QString(), true, true);
  // Adapts the two callbacks: a retry error becomes the message the model expects, and a success
  // becomes Done. The return keeps done from being called a second time after a failure.
  auto model = makeModel([&](const storage::DictationRecord& record, std::function<void(Expected<Done, QString>)> done) {
    retry.retryHistoryRecord(record, [done](Status<HistoryRetryError> retried) {
      if (!retried) return done(unexpected(retried.error().localizedDescription()));
      done(Done{});
    });
  });
  listed = model.get();
  ASSERT_EQ(model->recoveryRecords().size(), 1u);
  int historyChanges = 0;
  // Set after the first load, so that only changes caused by the retry are counted.
  model->onHistoryChanged = [&] { ++historyChanges; };

  model->retry(model->recoveryRecords().front());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return ended; }, 30'000));
  // The end of the task and the model's reload are separate events, so the list gets a wait of its
  // own. Checking it right after the first wait could still find the failed record.
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] { return model->records().size() == 1 && model->records().front().status == DictationStatus::ready; },
      10'000))
      << "listed as " << storage::toString(model->records().front().status).toStdString();
  const auto& ready = model->records().front();
  EXPECT_EQ(ready.id, id);
  // The stub's text names whisper-base, the model stored with the dictation, so the retry used the
  // record's own model.
  EXPECT_EQ(ready.finalTranscript, QStringLiteral("whisper-base transcript"));
  // A successful retry gives up the recording: the record no longer points to one, and the
  // inventory below counts none.
  EXPECT_EQ(ready.recoveryAudioPath, std::nullopt);
  EXPECT_TRUE(model->recoveryRecords().empty());
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  // At least one, because the test does not fix how many times the model reports a change during a
  // retry.
  EXPECT_GE(historyChanges, 1);
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_EQ(model->recoveryAudioCount(), 0);
}

}  // namespace
}  // namespace pellumar::app
