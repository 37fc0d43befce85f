/*
 * Checks that replacing a file either puts the whole new contents in place or leaves the folder as
 * it was, with the system's reason for the failure. The main test writes through the one-call
 * function or through open, append and commit, sometimes under a file size limit that stands in
 * for a full disk. It then compares the result, the error and the folder's listing. Two further
 * tests cover paths that can't be written and the permissions of the new file.
 */
#include "pellumar/core/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>

#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fixtures/FileSizeLimit.h"

namespace pellumar {
namespace {

using testing::FileSizeLimit;

const QByteArray oldContents("the file as it was before");

// A file that can't be opened reads as empty, so callers that must tell a missing file from an
// empty one check for existence as well.
QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Bytes that differ along the way, so that a file cut short or pieced together wrongly shows.
QByteArray patterned(qsizetype size) {
  // Leaving the bytes uninitialized is fine because the loop sets each one. The i / 251 term
  // shifts the 26-letter cycle by one letter every 251 bytes, so a piece written at the wrong
  // offset is unlikely to look right.
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

struct Replacement {
  const char* name;
  bool oldFileThere;
  qsizetype size;         // of the new contents
  qsizetype pieces;       // appended in this many parts (1: the whole-file call)
  // The limit applies to a single file's size, so a file of exactly this many bytes still fits.
  rlim_t sizeLimit;       // 0: none; else the disk is full past this many bytes of a file
};

class AtomicFileReplacementTest : public ::testing::TestWithParam<Replacement> {};

TEST_P(AtomicFileReplacementTest, ReplacesWholeOrKeepsTheOldFileAndSaysWhy) {
  const Replacement& replacement = GetParam();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.json"));
  if (replacement.oldFileThere) {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(oldContents), oldContents.size());
  }
  const QByteArray contents = patterned(replacement.size);

  Status<FileSystemError> written = Done{};
  {
    // Lives only in this block, so the limit object is gone before the checks below start. It
    // stays empty when the case sets no limit.
    std::optional<FileSizeLimit> limit;
    if (replacement.sizeLimit > 0) limit.emplace(replacement.sizeLimit);
    if (replacement.pieces == 1) {
      written = writeFileAtomically(path, contents);
    } else {
      AtomicFile file(path);
      written = file.open();
      // Rounded up so that the pieces cover everything: 307,200 bytes in 7 parts gives steps of
      // 43,886, and the last piece is 43,884. The std::min below cuts that last piece to what is
      // left.
      const qsizetype step = (contents.size() + replacement.pieces - 1) / replacement.pieces;
      for (qsizetype at = 0; written && at < contents.size(); at += step) {
        // Later pieces after a failure are refused too, and the commit with them.
        (void)file.append(QByteArrayView(contents).sliced(at, std::min(step, contents.size() - at)));
      }
      // The results of append are dropped above, so a failed append has to show up here, as a
      // failed commit. After a failed open, its own error is kept and commit isn't called.
      if (written) written = file.commit();
    }
  }

  // Equality counts as fitting, as in the case of 64 bytes under a limit of 64.
  const bool fits = replacement.sizeLimit == 0 || static_cast<rlim_t>(replacement.size) <= replacement.sizeLimit;
  if (fits) {
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_EQ(readAll(path), contents);
  } else {
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, FileSystemError::Kind::writeFailed);
    // The system's reason, not Qt's "Unknown error" of a short write.
    EXPECT_EQ(written.error().message, QString::fromLocal8Bit(std::strerror(EFBIG)));
    // Existence is checked apart from the contents because readAll answers the same empty bytes
    // for a missing file and an empty one.
    EXPECT_EQ(QFileInfo::exists(path), replacement.oldFileThere);
    EXPECT_EQ(readAll(path), replacement.oldFileThere ? oldContents : QByteArray());
  }
  // Nothing is left beside the file: neither a half-written temporary nor a second copy.
  const QStringList expected =
      fits || replacement.oldFileThere ? QStringList{QStringLiteral("settings.json")} : QStringList{};
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

// The limits make the write fail at different moments. With 7 pieces and a limit of 102,400 bytes,
// two pieces (87,772 bytes) fit and the third crosses the limit, so the failure comes midway, with
// pieces still to follow.
INSTANTIATE_TEST_SUITE_P(
    Writes, AtomicFileReplacementTest,
    ::testing::Values(Replacement{"NewFile", false, 300, 1, 0},
                      Replacement{"ShorterOverOld", true, 5, 1, 0},
                      Replacement{"LargerThanQtsBufferOverOld", true, 300 * 1024, 1, 0},
                      Replacement{"StreamedOverOld", true, 300 * 1024, 7, 0},
                      Replacement{"FitsTheRoomLeft", true, 64, 1, 64},
                      // Small enough for Qt's buffer: the write that fails is the one in the commit.
                      Replacement{"DiskFullSmallWrite", true, 100, 1, 64},
                      Replacement{"DiskFullLargeWrite", true, 300 * 1024, 1, 64 * 1024},
                      Replacement{"DiskFullWhileStreaming", true, 300 * 1024, 7, 100 * 1024},
                      Replacement{"DiskFullNoOldFile", false, 100, 1, 64}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFileTest, AFolderInTheWayOrAMissingOneKeepsWhatWasThere) {
  QTemporaryDir folder;
  const QString plainFile = folder.filePath(QStringLiteral("plain"));
  {
    QFile old(plainFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(oldContents), oldContents.size());
  }
  // The first path treats a plain file as a folder, the second names a folder that doesn't exist.
  // Neither leaves a place to create even a temporary file.
  const QStringList unwritable{plainFile + QStringLiteral("/below-a-file"), folder.filePath(QStringLiteral("missing/file"))};
  for (const QString& path : unwritable) {
    const auto written = writeFileAtomically(path, "new");
    ASSERT_FALSE(written) << path.toStdString();
    EXPECT_EQ(written.error().kind, FileSystemError::Kind::writeFailed);
    EXPECT_FALSE(written.error().message.isEmpty());
  }
  EXPECT_EQ(readAll(plainFile), oldContents);
  // Lists folders too, so this also shows that the missing folder wasn't created along the way.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("plain")});
}

TEST(AtomicFileTest, PermissionsAreTheNewFilesWhateverTheOldOnesWere) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("private"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is readable by others. If its mode were carried over, the new contents would be
    // too.
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  }
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  ASSERT_TRUE(writeFileAtomically(path, "secret", ownerOnly));
  // Qt can also report flags for the current user, such as ReadUser, which would break the
  // equality below. The mask keeps just the owner, group and other bits.
  const QFileDevice::Permissions kept = QFile::permissions(path) &
      (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
       QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
       QFileDevice::ExeOther);
  EXPECT_EQ(kept, ownerOnly);
  EXPECT_EQ(readAll(path), QByteArray("secret"));
}

}  // namespace
}  // namespace pellumar
