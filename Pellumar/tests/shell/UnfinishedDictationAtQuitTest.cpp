/*
 * Checks what a quit leaves of a dictation that had not finished: its record in the vault and its
 * audio file. Each table case begins a record in a temporary history, names it as either recording
 * or transcribing, makes the one closing call and reads the record back. History that is off, or
 * an id marked as not persistent, ends in removal; otherwise a recording becomes a failed record
 * with its audio kept, and a transcription is left as it was. A last test closes a recording with
 * no vault at all.
 */
#include "shell/lifecycle/UnfinishedDictationAtQuit.h"

#include <gtest/gtest.h>

#include <QFile>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/platform/audio/WavFile.h"

namespace pellumar::app {
namespace {

// Both the draft's start and the closing call take their time from here, so no result depends on
// the machine's clock.
const QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);

enum class Kept { failedWithMessage, removed, unchanged };

// What happens to the record of a dictation interrupted by a quit.
struct Case {
  const char* name;
  bool recording;  // false: the record is being transcribed
  bool historyEnabled;
  bool persistent;
  Kept expected;
};

class UnfinishedDictationAtQuitTest : public ::testing::TestWithParam<Case> {
 protected:
  // The callback ignores its result, so the vault pointer is what tells success. A failed
  // assertion in SetUp keeps the test body from running on a null vault.
  void SetUp() override {
    history.resolveVault([](Expected<storage::DictationVault*, storage::VaultError>) {});
    ASSERT_NE(history.vault, nullptr);
  }

  QUuid begin() {
    storage::DictationDraft draft;
    draft.id = QUuid::createUuid();
    draft.recoveryAudioPath = history.vault->recoveryAudioPath(draft.id);
    draft.startedAt = now.addSecs(-10);
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    EXPECT_TRUE(history.vault->begin(draft).hasValue());
    return draft.id;
  }

  // Writes 16000 samples at a rate of 16000, one second of sound, which agrees with the 1.0 in the
  // returned value.
  DictationRecorder::RecordedAudio recordTo(const QString& path) {
    WavFileWriter writer;
    EXPECT_TRUE(writer.open(path, 16000));
    std::vector<float> samples(16000, 0.1f);
    EXPECT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    EXPECT_TRUE(writer.finish());
    return DictationRecorder::RecordedAudio{path, 1.0, false, std::nullopt};
  }

  testing::TemporaryHistoryAccess history;
};

TEST_P(UnfinishedDictationAtQuitTest, ClosesTheRecordAsTheUserExpects) {
  const Case& c = GetParam();
  const QUuid id = begin();
  UnfinishedDictationAtQuit unfinished;
  unfinished.historyEnabled = c.historyEnabled;
  if (!c.persistent) unfinished.nonPersistentHistoryIDs.insert(id);
  if (c.recording) {
    unfinished.recordingHistoryID = id;
    unfinished.recorded = recordTo(history.vault->recoveryAudioPath(id));
  } else {
    // Nothing is written to the audio path on this branch, so it is the recording cases that show
    // a file being kept or deleted.
    ASSERT_TRUE(history.vault->markTranscribing(id, 1.0).hasValue());
    unfinished.transcribingHistoryID = id;
  }
  closeUnfinishedDictationAtQuit(history.vault.get(), unfinished, now);

  const auto found = history.vault->record(id);
  // The result has two layers: the outer one says the vault could be read, the inner one whether
  // the record exists. A removed record is therefore a successful read with nothing in it.
  ASSERT_TRUE(found.hasValue());
  switch (c.expected) {
    case Kept::failedWithMessage:
      ASSERT_TRUE(found->has_value());
      EXPECT_EQ((*found)->status, storage::DictationStatus::failed);
      EXPECT_EQ((*found)->errorMessage, QStringLiteral("Pellumar closed before this dictation completed."));
      EXPECT_TRUE(QFile::exists(history.vault->recoveryAudioPath(id))) << "kept as recovery audio";
      break;
    case Kept::removed:
      EXPECT_FALSE(found->has_value());
      EXPECT_FALSE(QFile::exists(history.vault->recoveryAudioPath(id)));
      break;
    case Kept::unchanged:
      ASSERT_TRUE(found->has_value());
      EXPECT_EQ((*found)->status, storage::DictationStatus::transcribing) << "left for the next launch's recovery";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedDictationAtQuitTest,
    ::testing::Values(Case{"RecordingWithHistoryOn", true, true, true, Kept::failedWithMessage},
                      Case{"RecordingWithHistoryOff", true, false, true, Kept::removed},
                      Case{"RecordingNotPersistent", true, true, false, Kept::removed},
                      Case{"TranscribingWithHistoryOn", false, true, true, Kept::unchanged},
                      Case{"TranscribingWithHistoryOff", false, false, true, Kept::removed},
                      Case{"TranscribingNotPersistent", false, true, false, Kept::removed}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With no vault and no ids there is only the file to act on. Four bytes are enough, because just
// its existence is checked.
TEST(UnfinishedDictationAtQuit, ARecordingWithoutARecordHasItsFileDeleted) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("take.wav"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFF");
  file.close();
  UnfinishedDictationAtQuit unfinished;
  unfinished.recorded = DictationRecorder::RecordedAudio{path, 1.0, false, std::nullopt};
  closeUnfinishedDictationAtQuit(nullptr, unfinished, now);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace pellumar::app
