/*
 * Checks how a held folder comes and goes: a sweep may take it when nothing holds it, and the end
 * of its holder removes it. The parameterised test plants one kind of entry at a path, runs
 * HeldFolder::removeIfUnheld on it, then compares both the answer and what is left on disk. The
 * second test follows one folder from HeldFolder::make, which hands back an owning pointer, to the
 * reset of that pointer.
 */
#include "pellumar/platform/files/HeldFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace pellumar::platform {
namespace {

// What a sweep meets at a path, and whether it may take it.
struct UnheldCase {
  const char* name;
  enum class Entry { heldFolder, folderOfAKilledRun, linkToAFolder, file, nothing } entry;
  // The answer expected from the sweep. It is false both for an entry left alone and for a path
  // with nothing at it.
  bool removed;
};

class HeldFolderSweep : public ::testing::TestWithParam<UnheldCase> {
 protected:
  QTemporaryDir parent;
  // The link's target lies outside the parent, so a sweep that followed the link would delete from
  // a second tree.
  QTemporaryDir elsewhere;
};

TEST_P(HeldFolderSweep, TakesOnlyARealFolderNoProcessHolds) {
  using Entry = UnheldCase::Entry;
  const UnheldCase& c = GetParam();
  ASSERT_TRUE(parent.isValid() && elsewhere.isValid());
  const QString path = QDir(parent.path()).filePath(QStringLiteral("work"));
  const QString inside = QDir(path).filePath(QStringLiteral("audio.wav"));
  const QString keep = QDir(elsewhere.path()).filePath(QStringLiteral("keep.txt"));
  // Declared before the switch so that the holder outlives it. Inside the case the holder would
  // end at the break, and the folder would be gone before the sweep.
  std::unique_ptr<HeldFolder> held;
  switch (c.entry) {
    case Entry::heldFolder: {
      auto made = HeldFolder::make(path);
      ASSERT_TRUE(made) << made.error().message.toStdString();
      held = std::move(*made);
      // The unnamed QFile creates the file and closes it at the end of the statement. The folder
      // is then not empty, so a removal must deal with contents too.
      ASSERT_TRUE(QFile(inside).open(QIODevice::WriteOnly));
      break;
    }
    case Entry::folderOfAKilledRun:
      ASSERT_TRUE(QDir().mkpath(path));
      ASSERT_TRUE(QFile(inside).open(QIODevice::WriteOnly));
      break;
    case Entry::linkToAFolder:
      ASSERT_TRUE(QFile(keep).open(QIODevice::WriteOnly));
      ASSERT_TRUE(QFile::link(elsewhere.path(), path));
      break;
    case Entry::file:
      ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
      break;
    case Entry::nothing:
      break;
  }

  EXPECT_EQ(HeldFolder::removeIfUnheld(path), c.removed);
  // QFileInfo::exists follows a link and is false when the target is gone; isSymLink still sees
  // the link itself.
  const bool thereAfter = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
  // An entry stays exactly when it was there and was not removed. For Nothing, removed is false,
  // yet the second condition makes the expected value false.
  EXPECT_EQ(thereAfter, !c.removed && c.entry != Entry::nothing);
  if (c.entry == Entry::heldFolder) {
    EXPECT_TRUE(QFileInfo::exists(inside)) << "a live folder kept what it holds";
  }
  if (c.entry == Entry::linkToAFolder) {
    EXPECT_TRUE(QFileInfo::exists(keep)) << "the link was followed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HeldFolderSweep,
    ::testing::Values(UnheldCase{"HeldFolder", UnheldCase::Entry::heldFolder, false},
                      UnheldCase{"FolderOfAKilledRun", UnheldCase::Entry::folderOfAKilledRun, true},
                      UnheldCase{"LinkToAFolder", UnheldCase::Entry::linkToAFolder, false},
                      UnheldCase{"File", UnheldCase::Entry::file, false},
                      UnheldCase{"Nothing", UnheldCase::Entry::nothing, false}),
    [](const ::testing::TestParamInfo<UnheldCase>& info) { return std::string(info.param.name); });

// A folder is made, never taken over: one that is already there stays as it was; a new one is
// owner-only whatever the umask lets through; the folder goes with its holder, and then a
// sweep has nothing left to take.
TEST(HeldFolderTest, IsMadeFreshAndPrivateAndGoesWithItsHolder) {
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  const QString existing = QDir(parent.path()).filePath(QStringLiteral("prepared"));
  ASSERT_TRUE(QDir().mkpath(existing));
  ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::WriteOther | QFile::ExeOther));
  // The folder is empty and its owner may write to it, so its mere existence has to be enough for
  // a refusal.
  const auto refused = HeldFolder::make(existing);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().message.isEmpty());
  EXPECT_TRUE(QFileInfo(existing).isDir());

  const QString path = QDir(parent.path()).filePath(QStringLiteral("work"));
  // The umask belongs to the whole process, so it is put back before the first assertion that
  // could leave the test. With 0 it masks nothing, and the 0700 checked below cannot be owed to
  // it.
  const mode_t previous = ::umask(0);
  auto made = HeldFolder::make(path);
  ::umask(previous);
  ASSERT_TRUE(made) << made.error().message.toStdString();
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
  // The mask 07777 keeps the set-id and sticky bits as well, so a mode such as 01700 would fail
  // too.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ((*made)->path(), path);
  // Resets the pointer inside the result, which destroys the HeldFolder while the result itself
  // lives on.
  made->reset();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(HeldFolder::removeIfUnheld(path));
}

}  // namespace
}  // namespace pellumar::platform
