/*
 * Checks the migration that runs each time a vault is opened, which turns archived recordings in
 * older formats into files sealed under their own row's context. A test places files and archive
 * rows by hand, opens the vault, and then compares the file's bytes with the row's format and
 * size. The cases cover plain files, missing files, files sealed for another row, interrupted
 * runs, and links or pipes where a file is expected. What cannot be accepted is quarantined or
 * left for later, not deleted.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// A file that does not open reads as empty bytes, so a lost file shows up as a failed comparison
// with the expected content.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// SetUp opens the vault once to create the database and take a copy of its cipher. That vault is
// closed when SetUp returns, so the rows a test adds are met by its own later open, which does the
// migrating.
class LegacyArchiveMigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto vault = root.open();
    ASSERT_TRUE(vault);
    cipher = (*vault)->cipher();
  }

  QString fileOf(const QUuid& id) const {
    return root.archiveFolder() + u'/' + SealedContexts::lowerText(id) + QStringLiteral(".wav");
  }
  QString contextOf(const QUuid& id) const { return SealedContexts::audioContext(id, QStringLiteral("archive")); }

  // Inserts behind the vault's back, because legacy formats are wanted here. The size is left out
  // of the insert, so a nonzero file_size later on was written by the migration.
  void addRow(const QUuid& id, const QString& format, const QString& path) {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, audio_path, language, model_id, "
                            "audio_format) VALUES ('%1', '%2', 1, '%3', 'en', 'm', '%4');")
                 .arg(SealedContexts::upperText(id), SealedContexts::upperText(QUuid::createUuid()), path, format));
  }

  QString stateOf(const QUuid& id) {
    RawDatabase raw(root.databasePath());
    // A missing row gives an empty string here rather than an access past the end of the list.
    return raw.column(QStringLiteral("SELECT audio_format || ' ' || file_size FROM audio_archive WHERE id = '%1';")
                          .arg(SealedContexts::upperText(id)))
        .value(0);
  }

  TemporaryVaultRoot root;
  std::optional<TranscriptCipher> cipher;
  // The length of 16 is given because the header contains zero bytes, at which a plain C string
  // would end. With the 100 filler bytes the recording is 116 bytes long.
  const QByteArray wav = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(100, '\x01');
};

TEST_F(LegacyArchiveMigrationTest, APlainLegacyWavEndsSealedUnderItsOwnContext) {
  const QUuid id = QUuid::createUuid();
  writeAll(fileOf(id), wav);
  addRow(id, QStringLiteral("legacy"), fileOf(id));
  ASSERT_TRUE(root.open());

  const QByteArray sealed = readAll(fileOf(id));
  EXPECT_TRUE(sealed.startsWith("QK2"));
  // Opening under the row's own context is the real proof: a file sealed under another id would
  // carry the same prefix and still fail here.
  EXPECT_EQ(cipher->openData(sealed, contextOf(id), false).value(), wav);
  // Sealing adds 31 bytes, so the 116 bytes become 147, and the row must hold the size of the
  // sealed file and not of the plain one.
  EXPECT_EQ(stateOf(id), QStringLiteral("sealed-v2 %1").arg(wav.size() + 31));
  EXPECT_FALSE(QFile::exists(fileOf(id) + QStringLiteral(".migration")));
  EXPECT_EQ(testing::permissionsOf(fileOf(id)), QStringLiteral("600"));
}

TEST_F(LegacyArchiveMigrationTest, ALegacyRowWithoutAnyFileIsMarkedSealed) {
  const QUuid id = QUuid::createUuid();
  addRow(id, QStringLiteral("legacy"), fileOf(id));
  ASSERT_TRUE(root.open());
  // With no file there is nothing to seal, so the row is settled with size 0 and not left to be
  // tried at every open.
  EXPECT_EQ(stateOf(id), QStringLiteral("sealed-v2 0"));
}

TEST_F(LegacyArchiveMigrationTest, AFileSealedForAnotherRowIsQuarantinedAndKept) {
  const QUuid id = QUuid::createUuid();
  // Sealed with the right key but under a random other id, so only the context tells that the file
  // does not belong to this row.
  const QByteArray foreign = *cipher->sealData(wav, contextOf(QUuid::createUuid()));
  writeAll(fileOf(id), foreign);
  addRow(id, QStringLiteral("legacy"), fileOf(id));
  // The second open shows that quarantine is final: the row is not taken up again and the file's
  // bytes stay as they were.
  for (int opening = 0; opening < 2; ++opening) {
    ASSERT_TRUE(root.open());
    EXPECT_EQ(stateOf(id), QStringLiteral("quarantined-v2 0")) << opening;
    EXPECT_EQ(readAll(fileOf(id)), foreign);
  }
}

TEST_F(LegacyArchiveMigrationTest, AWorkFileLeftByAnInterruptedRunIsMovedIntoPlace) {
  const QUuid id = QUuid::createUuid();
  const QByteArray sealed = *cipher->sealData(wav, contextOf(id));
  // This is the state between the two last steps of a run: the plain file is still in place, the
  // finished sealed copy lies beside it, and the row is marked as migrating.
  writeAll(fileOf(id), wav);
  writeAll(fileOf(id) + QStringLiteral(".migration"), sealed);
  addRow(id, QStringLiteral("migrating-v2"), fileOf(id));
  ASSERT_TRUE(root.open());
  // Equal bytes tell a move from a second sealing, and they also show that the plain file was
  // replaced.
  EXPECT_EQ(readAll(fileOf(id)), sealed) << "moved, not sealed again";
  EXPECT_EQ(stateOf(id), QStringLiteral("sealed-v2 %1").arg(sealed.size()));
  EXPECT_FALSE(QFile::exists(fileOf(id) + QStringLiteral(".migration")));
}

TEST_F(LegacyArchiveMigrationTest, AStoredPathOutsideTheFolderIsNeverTouched) {
  const QUuid id = QUuid::createUuid();
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.path() + u'/' + SealedContexts::lowerText(id) + QStringLiteral(".wav");
  writeAll(outside, wav);
  // The file name is the right one for this id and only the folder is wrong, so the refusal rests
  // on where the path leads.
  addRow(id, QStringLiteral("legacy"), outside);
  ASSERT_TRUE(root.open());
  EXPECT_EQ(readAll(outside), wav);
  EXPECT_EQ(stateOf(id), QStringLiteral("quarantined-v2 0"));
}

// Another process may leave a FIFO where a legacy recording is: the migration at open never waits
// on it, and the row keeps its state to be tried again.
TEST_F(LegacyArchiveMigrationTest, AFifoInARecordingsPlaceIsLeftWithoutWaiting) {
  const QUuid id = QUuid::createUuid();
  ASSERT_EQ(::mkfifo(QFile::encodeName(fileOf(id)).constData(), 0600), 0);
  addRow(id, QStringLiteral("legacy"), fileOf(id));
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // a migration that waited would hang on this line.
  ASSERT_TRUE(root.open());
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.column(QStringLiteral("SELECT audio_format FROM audio_archive WHERE id = '%1';").arg(SealedContexts::upperText(id))),
            QStringList{QStringLiteral("legacy")});
}

// A link planted under the work file's name is replaced, never written through: nothing is made
// outside the archive folder, and the recording still ends sealed in place.
TEST_F(LegacyArchiveMigrationTest, ALinkInTheWorkFilesPlaceIsNeverWrittenThrough) {
  const QUuid id = QUuid::createUuid();
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("made.wav"));
  writeAll(fileOf(id), wav);
  // The link's target does not exist yet. Opening the link for writing would create it, so its
  // absence afterwards shows that the link was not followed.
  ASSERT_TRUE(QFile::link(outside, fileOf(id) + QStringLiteral(".migration")));
  addRow(id, QStringLiteral("legacy"), fileOf(id));
  ASSERT_TRUE(root.open());
  EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing is made outside the archive folder";
  EXPECT_EQ(cipher->openData(readAll(fileOf(id)), contextOf(id), false).value(), wav);
  EXPECT_FALSE(QFileInfo(fileOf(id) + QStringLiteral(".migration")).isSymLink());
}

}  // namespace
}  // namespace pellumar::storage
