/*
 * Drives the failure handler over a real history store and checks what is left of a failed
 * dictation: its record, its recording, the error shown and the hooks called. The handler works
 * after it has returned, so the tests wait for the shown error or a completion callback before
 * they look. The rig's access switch can refuse the handler the store, while the rig's own vault()
 * goes past that switch, so the tests can still prepare and read records. Retries after a refusal
 * run on a clock that moves only when a test advances it.
 */
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "recovery/support/RecoveryRig.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar::app::testing {
namespace {

using storage::DictationStatus;

const QString timedOut = QStringLiteral("Transcription took too long and was stopped. Try a model suited to this language.");
const QString noSpeech = QStringLiteral("No speech detected.");

// Matches the prefix only, so the cause that follows it in the log line is not checked.
bool loggedHistoryFailure(const pellumar::testing::LogCapture& log) {
  for (const QString& line : log.captured())
    if (line.contains(QStringLiteral("Pellumar: history write failed: "))) return true;
  return false;
}

// What becomes of the record and the recording for each way a dictation may fail.
TEST(TranscriptionFailureHandlerTest, SettlesTheRecordAndTheRecordingByCase) {
  // For a record that existed, none and deleted are both checked as a missing row. unchanged means
  // the row still says "recording", as if the failure had never been noted.
  enum class Record { none, failedWithExpiry, failedWithoutExpiry, deleted, unchanged };
  struct Case {
    const char* name;
    bool hasRecord;
    bool historyOn;
    bool retains;
    bool markedNonPersistent;
    bool storeDown;
    bool recordMissingFromStore;
    Record record;
    bool recordingStays;
    bool logged;
    int expirySchedules;
  };
  // The recording stays in two kinds of case: as retained recovery audio, or because a dictation
  // that should persist could not be marked failed. With the store down, a persisting dictation
  // keeps its file, while one marked non-persistent loses it although its row stays; both log the
  // failure.
  const Case cases[] = {
      {"no record", false, true, true, false, false, false, Record::none, false, false, 0},
      {"persisting, audio retained", true, true, true, false, false, false, Record::failedWithExpiry, true, false, 1},
      {"persisting, audio not retained", true, true, false, false, false, false, Record::failedWithoutExpiry, false, false, 1},
      {"switched off during the dictation", true, true, true, true, false, false, Record::deleted, false, false, 0},
      {"history off now", true, false, true, false, false, false, Record::deleted, false, false, 0},
      // The store cannot take the failure: the recording is all that is left of what was said.
      {"persisting, store down", true, true, true, false, true, false, Record::unchanged, true, true, 0},
      {"persisting, marking failed fails", true, true, true, false, false, true, Record::none, true, true, 0},
      {"not persisting, store down", true, true, true, true, true, false, Record::unchanged, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.setHistoryEnabled(c.historyOn);
    rig.setRetainsFailedAudio(c.retains);
    const QDateTime startedAt = rig.clock.now().addSecs(-30);
    std::optional<QUuid> historyID;
    QString recording = rig.store.dir.path() + QStringLiteral("/take.wav");
    if (c.hasRecord) {
      historyID = rig.recordingRecord(startedAt);
      recording = rig.vault().recoveryAudioPath(*historyID);
      if (c.recordMissingFromStore) {
        // The row is gone (say, the history was reset meanwhile) but the recorder's file is not.
        ASSERT_TRUE(rig.vault().discard(*historyID));
        RecoveryRig::writeWav(recording, 1.0, 0.3f);
      }
    } else {
      RecoveryRig::writeWav(recording, 1.0, 0.3f);
    }
    // Dereferences the id, so a row may set markedNonPersistent only together with hasRecord.
    if (c.markedNonPersistent) rig.records.nonPersistentHistoryIDs.insert(*historyID);
    rig.records.transcribingHistoryID = historyID;
    rig.access.down = c.storeDown;

    // Has to exist before the handler is called, since it must see what the handler logs.
    pellumar::testing::LogCapture log;
    rig.failures->handleTranscriptionFailure(timedOut, {recording, 1.0, false, std::nullopt}, historyID);
    EXPECT_TRUE(rig.errors.empty()) << "the handler returns before it works";
    // The shown error stands for the end of the work: the expectations below need the handler to
    // show it after the record and the recording are settled.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !rig.errors.empty(); }, 30'000));

    EXPECT_EQ(rig.errors, (std::vector<std::pair<QString, bool>>{{timedOut, false}}));
    EXPECT_EQ(rig.records.transcribingHistoryID, std::nullopt);
    EXPECT_TRUE(rig.records.nonPersistentHistoryIDs.isEmpty());
    // The same in every case, whatever became of the record.
    EXPECT_EQ(rig.behaviorResets, 1);
    EXPECT_EQ(rig.dataChanges, 1);
    EXPECT_EQ(QFile::exists(recording), c.recordingStays);
    EXPECT_EQ(loggedHistoryFailure(log), c.logged);
    EXPECT_EQ(rig.expirySchedules, c.expirySchedules);
    rig.access.down = false;
    // Without an id there is no row to look up; an empty store shows that the handler did not make
    // one.
    if (!historyID) {
      EXPECT_TRUE(rig.vault().recent(10)->empty());
      continue;
    }
    const auto stored = rig.record(*historyID);
    switch (c.record) {
      case Record::none:
      case Record::deleted:
        EXPECT_FALSE(stored);
        break;
      case Record::unchanged:
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, DictationStatus::recording);
        break;
      case Record::failedWithExpiry:
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, DictationStatus::failed);
        EXPECT_EQ(stored->errorMessage, timedOut);
        // The expiry counts from the start of the dictation, not from its failure: started 30 s
        // before the rig's time, the audio has 86,370 s of its 86,400 left.
        EXPECT_EQ(stored->recoveryAudioExpiresAt, startedAt.addSecs(86'400));
        ASSERT_TRUE(stored->recoveryAudioPath);
        EXPECT_TRUE(rig.vault().recoveryAudioData(*historyID)) << "kept sealed and readable";
        break;
      case Record::failedWithoutExpiry:
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, DictationStatus::failed);
        // No audio is kept, so neither a path nor an expiry remains, yet the table still expects
        // one call to schedule expiries.
        EXPECT_EQ(stored->recoveryAudioExpiresAt, std::nullopt);
        EXPECT_EQ(stored->recoveryAudioPath, std::nullopt);
        break;
    }
  }
}

// A failure the store could not take when it happened (the disk was full, say) is settled once the
// store takes writes again, in the same run: the record leaves "recording" and its recording is
// sealed as recovery audio, without the failure being shown a second time. A record that is gone
// meanwhile is not asked for again.
TEST(TranscriptionFailureHandlerTest, AFailureTheStoreCouldNotTakeIsSettledOnceItCan) {
  struct Case {
    const char* name;
    int refusedRetries;
    bool recordGone;
  };
  const Case cases[] = {
      {"the store takes it at the first retry", 0, false},
      {"the store refuses three retries", 3, false},
      {"the record is gone meanwhile", 0, true},
  };
  // Longer than any wait between two retries.
  constexpr double longestWait = 301;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.setHistoryEnabled(true);
    rig.setRetainsFailedAudio(true);
    const QDateTime startedAt = rig.clock.now().addSecs(-30);
    const QUuid id = rig.recordingRecord(startedAt);
    const QString recording = rig.vault().recoveryAudioPath(id);
    rig.records.transcribingHistoryID = id;
    rig.access.down = true;
    rig.failures->handleTranscriptionFailure(timedOut, {recording, 1.0, false, std::nullopt}, id);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !rig.errors.empty(); }, 30'000));
    // Leaves a recording without a row, then refuses the store again, so that only the coming
    // retry can find out that the record is gone.
    if (c.recordGone) {
      rig.access.down = false;
      ASSERT_TRUE(rig.vault().discard(id));
      RecoveryRig::writeWav(recording, 1.0, 0.3f);
      rig.access.down = true;
    }

    // Each advance sets off another attempt. resolves also counts refused openings, and is read
    // before the clock moves so that a quick attempt is not missed.
    for (int refused = 0; refused < c.refusedRetries; ++refused) {
      const int attempts = rig.access.resolves;
      rig.clock.advance(longestWait);
      ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rig.access.resolves > attempts; }, 30'000));
      ASSERT_TRUE(rig.record(id));
      EXPECT_EQ(rig.record(id)->status, DictationStatus::recording);
    }
    rig.access.down = false;
    const int refusedAttempts = rig.access.resolves;
    rig.clock.advance(longestWait);
    // The first retry reaches the store and finds no row. A further advance must then leave the
    // count where it is, as nothing is scheduled any more.
    if (c.recordGone) {
      ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rig.access.resolves > refusedAttempts; }, 30'000));
      const int attempts = rig.access.resolves;
      rig.clock.advance(longestWait);
      QCoreApplication::processEvents();
      EXPECT_EQ(rig.access.resolves, attempts) << "a record that is gone is not asked for again";
      EXPECT_FALSE(rig.record(id));
      continue;
    }
    // Waits for the record itself, because the count of openings rises before the store is even
    // handed over, and so before anything is written.
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] {
          const auto stored = rig.record(id);
          return stored && stored->status == DictationStatus::failed;
        },
        30'000));
    const auto stored = rig.record(id);
    EXPECT_EQ(stored->errorMessage, timedOut);
    // Late settling does not extend the expiry: after three refusals the clock has been advanced
    // four times by 301, 1204 in all, and the date still follows from startedAt.
    EXPECT_EQ(stored->recoveryAudioExpiresAt, startedAt.addSecs(86'400));
    EXPECT_TRUE(rig.vault().recoveryAudioData(id)) << "kept sealed and readable";
    EXPECT_EQ(rig.expirySchedules, 1);
    // One change came with the failure itself and one with its late settlement, while the error
    // list below stays at one entry.
    EXPECT_EQ(rig.dataChanges, 2) << "the History screen reads the settled record";
    EXPECT_EQ(rig.errors.size(), 1u);
    // Settled once: no further attempts.
    const int attempts = rig.access.resolves;
    rig.clock.advance(longestWait);
    // Gives an attempt that should not be there the chance to run before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.access.resolves, attempts);
  }
}

// A no-speech failure after a quiet take points the microphone settings at the input device.
TEST(TranscriptionFailureHandlerTest, AQuietNoSpeechFailurePointsAtTheMicrophone) {
  // device is what the recorder reports, quietDevice the name expected to be passed on, with no
  // value when the microphone is not to blame.
  struct Case {
    const char* name;
    QString message;
    double sessionPeak;
    std::optional<QString> device;
    std::optional<QString> quietDevice;
    bool noSpeechShown;
  };
  // Quiet means strictly below 0.08: a peak of 0.05 names the device, 0.08 does not. The message
  // must equal the no-speech text as a whole; containing it is not enough.
  const Case cases[] = {
      {"quiet, named device", noSpeech, 0.05, QStringLiteral("USB Microphone"), QStringLiteral("USB Microphone"), true},
      {"exactly at the threshold", noSpeech, 0.08, QStringLiteral("USB Microphone"), std::nullopt, true},
      {"quiet, unnamed device", noSpeech, 0.0, std::nullopt, QStringLiteral("your microphone"), true},
      {"another error after a quiet take", timedOut, 0.0, QStringLiteral("USB Microphone"), std::nullopt, false},
      {"the engine's name before the text is another error", QStringLiteral("whisper-base failed: No speech detected."),
       0.0, QStringLiteral("USB Microphone"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.deviceName = c.device;
    // A peak of 0 is left unreported, and the assertion below confirms that a fresh state starts
    // there.
    if (c.sessionPeak > 0) rig.state->audioLevel().report(c.sessionPeak, {});
    ASSERT_DOUBLE_EQ(rig.state->audioLevel().sessionPeak(), c.sessionPeak);
    bool done = false;
    // No recording and no record are given, so only the message, the peak and the device name can
    // decide the outcome.
    rig.failures->handleTranscriptionFailureNow(c.message, {}, std::nullopt, std::nullopt, [&] { done = true; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return done; }, 30'000));
    EXPECT_EQ(rig.lastQuietDevice, c.quietDevice);
    // The no-speech flag follows the message alone: it is set at the threshold too, where no
    // device is named.
    EXPECT_EQ(rig.errors, (std::vector<std::pair<QString, bool>>{{c.message, c.noSpeechShown}}));
  }
}

}  // namespace
}  // namespace pellumar::app::testing
