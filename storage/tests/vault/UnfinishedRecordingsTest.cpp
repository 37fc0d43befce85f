/*
 * Checks what the vault does with recordings that were not sealed in time: the partial file of a
 * killed recorder, or a finished file still in the clear. A test puts such a file at the recovery
 * path of a dictation id, usually closes and reopens the vault, then looks at the folder's file
 * names, the raw first bytes and the audio the vault reads back. What should survive depends on
 * the dictation's row, so begin and markFailed prepare that first. The last two tests cover a
 * writer that is still alive and deletions made while the vault stays open.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::draftFor;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// Has the same shape as the names the writer gives its own partial files, matched below as
// "take.wav.partial-*". It is fixed so that a test can name the file again after a deletion.
const QString partialSuffix = QStringLiteral(".partial-0f8fad5b-d9cb-469f-a165-70867728950e");

// What a recorder killed with SIGKILL leaves: its partial file, plain PCM behind a header that
// says no frames, and no writer holding its lock any more. A live writer's file is copied while
// it records, so the copy is exactly such a file.
void leaveKilledRecording(const QString& recordingPath, const QString& scratchFolder) {
  // A failing ASSERT_ ends this helper alone: the calling test is marked as failed but runs on.
  WavFileWriter writer;
  ASSERT_TRUE(writer.open(scratchFolder + QStringLiteral("/take.wav"), 16000));
  // 1600 frames at 16000 per second make a tenth of a second. The size checks further down count
  // on this number of frames.
  const std::vector<float> samples(1600, 0.25f);
  ASSERT_TRUE(writer.write(samples.data(), 1600));
  // The writer chooses the end of the partial's name itself, so the file has to be found by
  // pattern. Exactly one match shows that it is this take.
  const QStringList partial = QDir(scratchFolder).entryList({QStringLiteral("take.wav.partial-*")}, QDir::Files);
  ASSERT_EQ(partial.size(), 1);
  ASSERT_TRUE(QFile::copy(scratchFolder + u'/' + partial.first(), recordingPath + partialSuffix));
  writer.abandon();
}

// Hidden and system entries are included so that a dotted name or a dangling link left in the
// folder shows up too. The result holds bare names without the folder, which is why the tests
// compare it with fileName().
QStringList recoveryFiles(const TemporaryVaultRoot& root) {
  return QDir(root.recoveryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

class UnfinishedRecordingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
    ASSERT_TRUE(scratch.isValid());
  }
  void reopen() {
    // The old store is closed before the next one opens. Assigning the new vault straight over the
    // old one would leave both open on the same files for a moment.
    vault.reset();
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }

  // Members are destroyed in reverse order, so the vault closes before the folders it works in are
  // deleted.
  TemporaryVaultRoot root;
  QTemporaryDir scratch;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(UnfinishedRecordingsTest, AKilledDictationsRecordingBecomesItsSealedRecoveryAudio) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  leaveKilledRecording(vault->recoveryAudioPath(id), scratch.path());

  reopen();
  // Launch: the interrupted row is closed with its audio kept.
  ASSERT_EQ(*vault->recoverInterrupted(true, at(1'000'100)), 1);
  // A single file under the final name means that the partial did not stay behind beside the
  // sealed one.
  EXPECT_EQ(recoveryFiles(root), QStringList{QFileInfo(vault->recoveryAudioPath(id)).fileName()});
  EXPECT_FALSE(testing::readBytes(vault->recoveryAudioPath(id)).startsWith("RIFF")) << "no recording stays in the clear";
  auto audio = vault->recoveryAudioData(id);
  ASSERT_TRUE(audio) << describe(audio.error()).toStdString();
  // 1600 samples of four bytes are 6400, and with the 58 bytes around them 6458. A header that
  // still said no frames must therefore not make the audio come back empty.
  EXPECT_EQ(audio->size(), 58 + 1600 * 4) << "the whole frames the recorder wrote";
  EXPECT_TRUE(audio->startsWith("RIFF"));
}

// The disk was full when a failed dictation's recording was to be sealed, so the finished
// recording stayed in the clear: the next opening seals it, and it still plays.
TEST_F(UnfinishedRecordingsTest, AFailedDictationsRecordingLeftPlainIsSealedAtTheNextOpening) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  // The row fails while no recording exists yet, so this call has nothing to seal. The plain file
  // written next is left for the opening to find.
  ASSERT_TRUE(vault->markFailed(id, QStringLiteral("No speech detected."), true, at(1'000'050), std::nullopt));
  WavFileWriter writer;
  ASSERT_TRUE(writer.open(vault->recoveryAudioPath(id), 16000));
  const std::vector<float> samples(1600, 0.25f);
  ASSERT_TRUE(writer.write(samples.data(), 1600));
  ASSERT_TRUE(writer.finish());
  ASSERT_TRUE(testing::readBytes(vault->recoveryAudioPath(id)).startsWith("RIFF"));

  // No recoverInterrupted follows here: the row is already closed, and opening alone has to do the
  // sealing.
  reopen();
  EXPECT_EQ(recoveryFiles(root), QStringList{QFileInfo(vault->recoveryAudioPath(id)).fileName()});
  EXPECT_FALSE(testing::readBytes(vault->recoveryAudioPath(id)).startsWith("RIFF")) << "no recording stays in the clear";
  auto audio = vault->recoveryAudioData(id);
  ASSERT_TRUE(audio) << describe(audio.error()).toStdString();
  EXPECT_EQ(audio->size(), 58 + 1600 * 4);
  EXPECT_TRUE(audio->startsWith("RIFF"));
}

TEST_F(UnfinishedRecordingsTest, ALaunchThatKeepsNoFailedAudioLeavesNoneOfIt) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  leaveKilledRecording(vault->recoveryAudioPath(id), scratch.path());

  reopen();
  // The interrupted row still counts as recovered, hence 1, although its audio is dropped.
  ASSERT_EQ(*vault->recoverInterrupted(false, at(1'000'100)), 1);
  EXPECT_TRUE(recoveryFiles(root).isEmpty()) << recoveryFiles(root).join(u' ').toStdString();
}

TEST_F(UnfinishedRecordingsTest, OnesNoRowKeepsAreRemovedAtOpening) {
  // No row at all, and a failed row that keeps no audio.
  const QUuid orphan = QUuid::createUuid();
  leaveKilledRecording(vault->recoveryAudioPath(orphan), scratch.path());
  const QUuid notKept = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, notKept)));
  ASSERT_TRUE(vault->markFailed(notKept, QStringLiteral("failed"), false, at(1'000'100)));
  leaveKilledRecording(vault->recoveryAudioPath(notKept), scratch.path());
  // And a second copy beside a dictation's finished recording.
  const QUuid finished = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, finished)));
  // The finished recording holds other bytes than the partial put beside it later, so the last
  // check can tell which of the two survived.
  testing::writeBytes(vault->recoveryAudioPath(finished), testing::fakeWav);
  ASSERT_TRUE(vault->markFailed(finished, QStringLiteral("failed"), true, at(1'000'100)));
  leaveKilledRecording(vault->recoveryAudioPath(finished), scratch.path());

  reopen();
  EXPECT_EQ(recoveryFiles(root), QStringList{QFileInfo(vault->recoveryAudioPath(finished)).fileName()});
  EXPECT_EQ(*vault->recoveryAudioData(finished), testing::fakeWav);
}

TEST_F(UnfinishedRecordingsTest, ARecordingStillBeingWrittenIsLeftAlone) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  // Unlike the killed recorder's file, this one still has its writer. It stays open across the
  // reopening and the deletion, and both have to pass over it without failing.
  WavFileWriter live;
  ASSERT_TRUE(live.open(vault->recoveryAudioPath(id), 16000));
  const std::vector<float> samples(160, 0.5f);
  ASSERT_TRUE(live.write(samples.data(), 160));

  reopen();
  ASSERT_TRUE(vault->deleteAllRecoveryAudio());
  ASSERT_TRUE(live.write(samples.data(), 160));
  ASSERT_TRUE(live.finish()) << "the writer still owns its file";
  EXPECT_TRUE(QFile::exists(vault->recoveryAudioPath(id)));
}

TEST_F(UnfinishedRecordingsTest, EveryDeletionCoversThem) {
  struct Case {
    const char* deletion;
    // The deletions return different result types; bool() reduces each to whether it succeeded, so
    // that one signature fits the whole table.
    std::function<bool(DictationVault&, const QUuid&)> run;
  };
  const Case cases[] = {
      {"deleting the recording", [](DictationVault& v, const QUuid& id) { return bool(v.deleteRecoveryAudio(id)); }},
      {"deleting all recovery audio", [](DictationVault& v, const QUuid&) { return bool(v.deleteAllRecoveryAudio()); }},
      {"discarding the dictation", [](DictationVault& v, const QUuid& id) { return bool(v.discard(id)); }},
      {"failing without keeping audio",
       [](DictationVault& v, const QUuid& id) { return bool(v.markFailed(id, QStringLiteral("x"), false, at(1'000'100))); }},
  };
  for (const Case& c : cases) {
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
    // Left behind while this store was open, so opening did not see it.
    leaveKilledRecording(vault->recoveryAudioPath(id), scratch.path());
    // A partial whose id has no row lies in the folder too, and must not make the deletion fail.
    const QUuid unowned = QUuid::createUuid();
    leaveKilledRecording(vault->recoveryAudioPath(unowned), scratch.path());
    ASSERT_TRUE(c.run(*vault, id)) << c.deletion;
    EXPECT_FALSE(QFile::exists(vault->recoveryAudioPath(id) + partialSuffix)) << c.deletion;
    // The vault is shared by the rounds, so whatever this deletion left is cleared before the next
    // one starts.
    for (const QString& name : recoveryFiles(root)) QFile::remove(root.recoveryFolder() + u'/' + name);
  }
}

}  // namespace
}  // namespace pellumar::storage
