/*
 * Checks how the vault keeps audio in its two places, the recovery folder beside a dictation's row
 * and the archive with rows of its own. Files are written straight to the paths the vault gives
 * out, and rows are sometimes inserted through a raw connection, to set up states the vault itself
 * would not produce. The vault then has to seal, read, list or delete them, and each test compares
 * rows and files, since the two must agree. A stored path counts only if it is exactly the
 * folder's file for the row's id.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"
#include "vault/SealedAudioFile.h"

namespace pellumar::storage {
namespace {

using SealedContexts::lowerText;
using SealedContexts::upperText;
using testing::at;
using testing::draftFor;
using testing::fakeWav;
using testing::RawDatabase;
using testing::readBytes;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

// The error is a variant, so get_if gives null when it holds another type, such as a CipherError,
// and the answer is false. Success is ruled out first because error() may only be read from a
// failed result.
template <typename T>
bool failsWith(const Expected<T, VaultError>& result, DictationVaultError::Kind kind) {
  if (result) return false;
  const auto* error = std::get_if<DictationVaultError>(&result.error());
  return error && error->kind == kind;
}

class VaultAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }
  // An archive row as an older or tampered store might hold it.
  void insertArchiveRow(const QUuid& id, qint64 startedAt, qint64 fileSize, const QString& path,
                        const QString& format = QStringLiteral("sealed-v2")) {
    RawDatabase raw(root.databasePath());
    // Each arg() call fills the lowest markers still open, so the order of the calls decides which
    // value lands where. Path and format go in together at the end, so that a "%" in the path is
    // not taken for a marker. The dictation id is random, so the row belongs to no dictation.
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, duration_seconds, file_size, "
                            "audio_path, language, model_id, category, audio_format) VALUES ('%1', '%2', %3, 2.5, %4, "
                            "'%5', 'en', 'model', 'notes', '%6');")
                 .arg(upperText(id), upperText(QUuid::createUuid()))
                 .arg(startedAt)
                 .arg(fileSize)
                 .arg(path, format));
  }
  QStringList archiveIds() {
    RawDatabase raw(root.databasePath());
    return raw.column(QStringLiteral("SELECT id FROM audio_archive ORDER BY started_at DESC;"));
  }

  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(VaultAudioTest, ArchivingSealsACopyAndKeepsTheRecoveryFile) {
  const QUuid dictation = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, dictation)));
  writeBytes(vault->recoveryAudioPath(dictation), fakeWav);
  const QUuid archive = QUuid::createUuid();
  ASSERT_TRUE(vault->archiveRecording(dictation, archive));
  // The second call brings a new archive id but succeeds without using it. The count and the
  // folder both stay at one.
  ASSERT_TRUE(vault->archiveRecording(dictation, QUuid::createUuid())) << "a second archive is a no-op";
  EXPECT_EQ(*vault->audioArchiveCount(), 1);
  EXPECT_EQ(QDir(root.archiveFolder()).entryList(QDir::Files).size(), 1);

  auto listed = vault->audioArchive(archive);
  ASSERT_TRUE(listed && *listed);
  // The row records the size of the sealed file, 31 bytes more than the recording, and the total
  // adds up these sizes.
  EXPECT_EQ((*listed)->fileSize, fakeWav.size() + 31);
  EXPECT_EQ((*listed)->dictationID, dictation);
  EXPECT_EQ(*vault->audioArchiveTotalSize(), fakeWav.size() + 31);
  // Readable and writable by the owner alone.
  EXPECT_EQ(testing::permissionsOf(vault->archiveAudioPath(archive)), QStringLiteral("600"));
  EXPECT_TRUE(TranscriptCipher::isSealed(readBytes(vault->archiveAudioPath(archive))));
  EXPECT_EQ(*vault->archiveAudioData(archive), fakeWav);
  EXPECT_EQ(readBytes(vault->recoveryAudioPath(dictation)), fakeWav) << "the recovery file stays unchanged";
  EXPECT_EQ(*vault->revealableArchivePath(archive), vault->archiveAudioPath(archive));
}

// A recording longer than one chunk is kept and archived in chunks, never as one value in memory,
// and reads back whole from either place.
TEST_F(VaultAudioTest, ALongRecordingIsKeptAndArchivedInChunks) {
  const QUuid dictation = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, dictation)));
  QByteArray recording = fakeWav;
  while (recording.size() < 3 * SealedAudioFile::defaultChunkSize) recording.append("0123456789abcdef");
  writeBytes(vault->recoveryAudioPath(dictation), recording);
  // Marking the row as failed with the audio kept seals the plain file in place, under the same
  // path.
  ASSERT_TRUE(vault->markFailed(dictation, QStringLiteral("Transcription failed"), true, at(1'000'100)));
  EXPECT_TRUE(readBytes(vault->recoveryAudioPath(dictation)).startsWith(SealedAudioFile::chunkedHeader));
  EXPECT_EQ(*vault->recoveryAudioData(dictation), recording);

  const QUuid archive = QUuid::createUuid();
  // The source is already sealed here, unlike in the test before, where the recovery file was
  // still plain. Archiving has to open it first and seal it again for the archive.
  ASSERT_TRUE(vault->archiveRecording(dictation, archive));
  const QByteArray archived = readBytes(vault->archiveAudioPath(archive));
  EXPECT_TRUE(archived.startsWith(SealedAudioFile::chunkedHeader));
  EXPECT_EQ((*vault->audioArchive(archive))->fileSize, archived.size());
  EXPECT_EQ(*vault->archiveAudioData(archive), recording);
}

TEST_F(VaultAudioTest, ArchivingWithoutADictationRowLeavesNoFile) {
  const QUuid dictation = QUuid::createUuid();
  writeBytes(vault->recoveryAudioPath(dictation), fakeWav);
  // The recording exists but its row does not. The check after it makes sure that a sealed copy
  // made on the way does not stay in the archive folder.
  EXPECT_TRUE(failsWith(vault->archiveRecording(dictation, QUuid::createUuid()), DictationVaultError::Kind::missingRecord));
  EXPECT_TRUE(QDir(root.archiveFolder()).entryList(QDir::Files).isEmpty());
  // With neither a row nor a recording the error is a different one, invalidRecord.
  EXPECT_TRUE(failsWith(vault->archiveRecording(QUuid::createUuid(), QUuid::createUuid()),
                        DictationVaultError::Kind::invalidRecord));
}

TEST_F(VaultAudioTest, ARecoveryFileOpensOnlyUnderItsOwnId) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  writeBytes(vault->recoveryAudioPath(id), fakeWav);
  ASSERT_TRUE(vault->markFailed(id, QStringLiteral("x"), true, at(1'000'001)));
  const QUuid other = QUuid::createUuid();
  // The sealed bytes are copied unchanged to another id's path. That id has no row, yet the read
  // gets as far as opening the seal, and there it fails because the id is bound into it.
  QFile::copy(vault->recoveryAudioPath(id), vault->recoveryAudioPath(other));
  auto moved = vault->recoveryAudioData(other);
  ASSERT_FALSE(moved);
  EXPECT_EQ(std::get<CipherError>(moved.error()).kind, CipherError::Kind::authenticationFailure);
  EXPECT_EQ(*vault->recoveryAudioData(id), fakeWav);
}

// Every stored path that is not exactly the folder's file for the row's id is refused by every
// read and every removal, and the file it names survives.
TEST_F(VaultAudioTest, RefusedPathsAreNeverOpenedOrRemoved) {
  QTemporaryDir outside;
  const QString secret = outside.path() + QStringLiteral("/secret.wav");
  writeBytes(secret, fakeWav);

  struct PathCase {
    const char* name;
    std::function<QString(const QString& folder, const QUuid& id)> path;
    // Empty when the stored path itself names the file that must survive; the test then creates
    // that file. The link case names the link's target instead.
    QString victim;  // the file that must survive
  };
  const QUuid neighbour = QUuid::createUuid();
  const std::vector<PathCase> cases = {
      {"another folder", [&](const QString&, const QUuid& id) { return outside.path() + u'/' + lowerText(id) + ".wav"; },
       {}},
      {"another id", [&](const QString& folder, const QUuid&) { return folder + u'/' + lowerText(neighbour) + ".wav"; },
       {}},
      {"a link leading out",
       [&](const QString& folder, const QUuid& id) {
         // The link bears exactly the expected name in the right folder, so comparing paths would
         // accept it. Only a look at the file itself shows that it is a link.
         const QString link = folder + u'/' + lowerText(id) + ".wav";
         QFile::link(secret, link);
         return link;
       },
       secret},
      {"dot-dot out of the folder",
       [&](const QString& folder, const QUuid& id) {
         // Begins with the right folder and ends with the right name, but leads into the folder
         // next to it. A check of the beginning alone would let it through.
         return folder + QStringLiteral("/../Data/") + lowerText(id) + ".wav";
       },
       {}},
  };

  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The archive: not listed, not read, and deleting drops only the row.
    const QUuid archive = QUuid::createUuid();
    const QString archivePath = c.path(root.archiveFolder(), archive);
    const QString archiveVictim = c.victim.isEmpty() ? archivePath : c.victim;
    if (c.victim.isEmpty()) writeBytes(archiveVictim, fakeWav);
    insertArchiveRow(archive, 10, 40, archivePath);
    // The star opens the result and leaves an optional: the query succeeds and finds nothing,
    // rather than failing.
    EXPECT_FALSE(*vault->audioArchive(archive));
    EXPECT_TRUE(vault->audioArchiveRecent(10)->empty()) << "nor listed among the recent ones";
    EXPECT_TRUE(failsWith(vault->archiveAudioData(archive), DictationVaultError::Kind::invalidRecord));
    ASSERT_TRUE(vault->deleteAudioArchive(archive));
    EXPECT_TRUE(archiveIds().isEmpty());
    // Comparing the content also catches a file that was emptied or overwritten, not just one that
    // was removed.
    EXPECT_EQ(readBytes(archiveVictim), fakeWav);

    // Recovery audio: not part of the record, and deleting clears the row but keeps the file.
    const QUuid dictation = QUuid::createUuid();
    ASSERT_TRUE(vault->begin(draftFor(*vault, dictation)));
    const QString recoveryPath = c.path(root.recoveryFolder(), dictation);
    const QString recoveryVictim = c.victim.isEmpty() ? recoveryPath : c.victim;
    if (c.victim.isEmpty()) writeBytes(recoveryVictim, fakeWav);
    {
      // The expiry of 5 lies before the purge at 10, so the row is due and the purge really has to
      // deal with the refused path. The block closes this connection before the vault reads the
      // row.
      RawDatabase raw(root.databasePath());
      raw.exec(QStringLiteral("UPDATE dictations SET recovery_audio_path = '%1', recovery_audio_expires_at = 5 "
                              "WHERE id = '%2';")
                   .arg(recoveryPath, upperText(dictation)));
    }
    EXPECT_FALSE((*vault->record(dictation))->recoveryAudioPath);
    EXPECT_FALSE(vault->recent(10)->front().recoveryAudioPath) << "nor in the recent listing";
    ASSERT_TRUE(vault->purgeExpiredRecoveryAudio(at(10)));
    EXPECT_EQ(readBytes(recoveryVictim), fakeWav);
    // The arrow looks through the result at the optional inside. It is empty because the purge
    // cleared the row's expiry although it left the file alone.
    EXPECT_FALSE(vault->nextRecoveryExpiry()->has_value());
    EXPECT_TRUE(vault->discard(dictation));
    EXPECT_EQ(readBytes(recoveryVictim), fakeWav);
  }
}

TEST_F(VaultAudioTest, DeletingAnArchiveAlsoRemovesItsMigrationLeftover) {
  const QUuid archive = QUuid::createUuid();
  const QString path = vault->archiveAudioPath(archive);
  writeBytes(path, fakeWav);
  writeBytes(path + QStringLiteral(".migration"), fakeWav);
  // The path is the right one for the id, so the row is listed. Reading is refused because of the
  // format "legacy", not because of the path.
  insertArchiveRow(archive, 10, 40, path, QStringLiteral("legacy"));
  ASSERT_TRUE(*vault->audioArchive(archive)) << "a row awaiting migration is listed";
  EXPECT_TRUE(failsWith(vault->archiveAudioData(archive), DictationVaultError::Kind::invalidRecord));
  ASSERT_TRUE(vault->deleteAudioArchive(archive));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".migration")));
  EXPECT_TRUE(vault->deleteAudioArchive(QUuid::createUuid())) << "removing an id without a row succeeds";
  // Nothing is left to delete, which counts as success with 0.
  EXPECT_EQ(*vault->deleteAllAudioArchives(), 0);
}

TEST_F(VaultAudioTest, DeletingTheWholeArchiveKeepsOnlyTheRowWhoseFileStays) {
  std::vector<QUuid> ids;
  for (int i = 0; i < 3; ++i) {
    ids.push_back(QUuid::createUuid());
    // The start times 100, 99 and 98 put the blocked recording in the middle. Whichever end the
    // deletion starts from, a removable one comes after the failure, so stopping there would be
    // noticed.
    insertArchiveRow(ids.back(), 100 - i, 40, vault->archiveAudioPath(ids.back()));
  }
  writeBytes(vault->archiveAudioPath(ids[0]), fakeWav);
  writeBytes(vault->archiveAudioPath(ids[2]), fakeWav);
  // The middle recording's name is taken by a folder that cannot be removed as a file.
  ASSERT_TRUE(QDir().mkpath(vault->archiveAudioPath(ids[1])));
  // With a file inside, the folder cannot be removed as an empty one either.
  writeBytes(vault->archiveAudioPath(ids[1]) + QStringLiteral("/inside"), fakeWav);

  EXPECT_FALSE(vault->deleteAllAudioArchives()) << "the failure is reported";
  EXPECT_EQ(archiveIds(), QStringList{upperText(ids[1])}) << "the others went, rows and files";
  EXPECT_FALSE(QFileInfo::exists(vault->archiveAudioPath(ids[0])));
  EXPECT_FALSE(QFileInfo::exists(vault->archiveAudioPath(ids[2])));
  ASSERT_TRUE(QDir(vault->archiveAudioPath(ids[1])).removeRecursively());
  // The row is counted although its file is already gone: a missing file does not stand in the way
  // of deleting the row.
  EXPECT_EQ(*vault->deleteAllAudioArchives(), 1);
}

TEST_F(VaultAudioTest, TheSizeBudgetKeepsTheNewestUnbrokenRun) {
  struct BudgetCase {
    qint64 budget;
    std::vector<qint64> sizesNewestFirst;
    std::vector<bool> kept;
  };
  // Sizes add up from the newest. With a budget of 100, 30 and 50 make 80 and stay, while 40 more
  // would make 120. A newest one of 150 is too large by itself and goes, and the run starts after
  // it. In 30, 80, 10 the 80 breaks the run, so the 10 goes too although 40 would fit. A negative
  // budget acts like 0, which still keeps a recording of size 0.
  const BudgetCase cases[] = {
      {100, {30, 50, 40}, {true, true, false}},
      {100, {150, 30, 50}, {false, true, true}},
      {100, {30, 80, 10}, {true, false, false}},
      {0, {10, 0, 5}, {false, true, false}},
      {-7, {10, 0}, {false, true}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.budget);
    std::vector<QUuid> ids;
    for (size_t i = 0; i < c.sizesNewestFirst.size(); ++i) {
      ids.push_back(QUuid::createUuid());
      // All files have the same content; the budget is reckoned from the sizes in the rows, not
      // from the files on disk.
      const QString path = vault->archiveAudioPath(ids.back());
      writeBytes(path, fakeWav);
      // The start time falls with the index, so index 0 is the newest, as the table expects.
      insertArchiveRow(ids.back(), 1000 - static_cast<qint64>(i), c.sizesNewestFirst[i], path);
    }
    int removed = 0;
    for (bool kept : c.kept) removed += kept ? 0 : 1;
    EXPECT_EQ(*vault->enforceAudioArchiveSizeBudget(c.budget), removed);
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(archiveIds().contains(upperText(ids[i])), c.kept[i]) << "recording " << i;
      EXPECT_EQ(QFileInfo::exists(vault->archiveAudioPath(ids[i])), c.kept[i]) << "recording " << i;
    }
    // The rounds share one store, so leftovers would count towards the next budget.
    ASSERT_TRUE(vault->deleteAllAudioArchives());
  }
}

TEST_F(VaultAudioTest, AgeAndExpiryPurgesRemoveOnlyWhatIsDue) {
  const QUuid old = QUuid::createUuid();
  const QUuid young = QUuid::createUuid();
  for (const auto& [id, started] : {std::pair{old, qint64(100)}, std::pair{young, qint64(200)}}) {
    writeBytes(vault->archiveAudioPath(id), fakeWav);
    insertArchiveRow(id, started, 40, vault->archiveAudioPath(id));
  }
  // The age cut-off is exclusive: 100 lies before 200 and goes, while 200 itself stays. The
  // recovery expiry further down is inclusive.
  EXPECT_EQ(*vault->purgeAudioArchive(at(200)), 1) << "started exactly at the cut-off stays";
  EXPECT_EQ(archiveIds(), QStringList{upperText(young)});
  EXPECT_FALSE(QFileInfo::exists(vault->archiveAudioPath(old)));

  EXPECT_FALSE(*vault->nextRecoveryExpiry());
  EXPECT_EQ(*vault->purgeExpiredRecoveryAudio(at(1)), 0);
  const QUuid due = QUuid::createUuid();
  const QUuid later = QUuid::createUuid();
  for (const auto& [id, expiry] : {std::pair{due, qint64(500)}, std::pair{later, qint64(900)}}) {
    ASSERT_TRUE(vault->begin(draftFor(*vault, id, 1)));
    writeBytes(vault->recoveryAudioPath(id), fakeWav);
    ASSERT_TRUE(vault->markFailed(id, QStringLiteral("x"), true, at(2), at(expiry)));
  }
  // With expiries at 500 and 900 the earliest is given. Once the first is purged, the answer moves
  // on to 900.
  EXPECT_EQ(*vault->nextRecoveryExpiry(), at(500));
  EXPECT_EQ(*vault->purgeExpiredRecoveryAudio(at(500)), 1) << "an expiry equal to now is due";
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(due)));
  EXPECT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(later)));
  EXPECT_EQ(*vault->nextRecoveryExpiry(), at(900));
  EXPECT_EQ(vault->privacyInventory()->recoveryAudioCount, 1);
  EXPECT_EQ(*vault->deleteAllRecoveryAudio(), 1);
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(later)));
  EXPECT_EQ(vault->privacyInventory()->recoveryAudioCount, 0);
  // Deleting recovery audio needs a dictation row, unlike deleting an archive, which succeeds for
  // an unknown id.
  EXPECT_TRUE(failsWith(vault->deleteRecoveryAudio(QUuid::createUuid()), DictationVaultError::Kind::missingRecord));
}

}  // namespace
}  // namespace pellumar::storage
