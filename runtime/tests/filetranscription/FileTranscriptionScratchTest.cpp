/*
 * Sweeps a temporary parent folder that holds one prepared entry, then checks the returned count
 * against what is left on disk. Each table row decides what that entry is: a folder with or
 * without a live owner, a plain file, a folder under another name, or a link. A row marked as
 * removed expects a count of 1 and no entry; the other rows expect 0 and the entry still in place.
 * A separate test lets a run create its own missing parent and reads the permission bits of both
 * folders.
 */
#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <sys/stat.h>

namespace pellumar {
namespace {

// The killed run, the plain file and the link all use this name unchanged, so those rows differ
// only in what kind of entry carries it.
QString scratchName() {
  return FileTranscriptionScratch::folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// What a launch finds in the folder, and whether its sweep takes it.
struct SweepCase {
  const char* name;
  enum class Entry { killedRunsFolder, liveRunsFolder, fileNamedLikeOne, otherName, lowerCaseName, linkToAFolder } entry;
  bool removed;
};

class ScratchSweepTable : public ::testing::TestWithParam<SweepCase> {
 protected:
  QTemporaryDir parent;
  // Holds the link's target outside the swept parent, so a removal that followed the link would
  // show here.
  QTemporaryDir elsewhere;
};

TEST_P(ScratchSweepTable, RemovesTheFoldersKilledRunsLeftAndKeepsEverythingElse) {
  using Entry = SweepCase::Entry;
  const SweepCase& c = GetParam();
  ASSERT_TRUE(parent.isValid() && elsewhere.isValid());
  // Declared outside the switch so that the run's owner outlives its case block. Were it destroyed
  // at the closing brace, its folder would be gone before the sweep looked.
  std::unique_ptr<FileTranscriptionScratch> live;
  QString path = QDir(parent.path()).filePath(scratchName());
  switch (c.entry) {
    case Entry::killedRunsFolder:
      // The window audio of a run killed mid-window, in the folder it made.
      ASSERT_TRUE(QDir().mkpath(path));
      // The unnamed QFile closes at the end of the statement and leaves an empty file, so the
      // sweep has to remove a folder that is not empty.
      ASSERT_TRUE(QFile(QDir(path).filePath(QStringLiteral("window-3.wav"))).open(QIODevice::WriteOnly));
      break;
    case Entry::liveRunsFolder: {
      auto made = FileTranscriptionScratch::create(parent.path());
      ASSERT_TRUE(made) << made.error().message.toStdString();
      live = std::move(made).value();
      // create() picks its own name, so the path prepared above is replaced by the one in use.
      path = live->path;
      ASSERT_TRUE(QFile(QDir(path).filePath(QStringLiteral("window-0.wav"))).open(QIODevice::WriteOnly));
      break;
    }
    case Entry::fileNamedLikeOne:
      ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
      break;
    case Entry::otherName:
      path = QDir(parent.path()).filePath(QStringLiteral("pellumar-retry-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
      ASSERT_TRUE(QDir().mkpath(path));
      break;
    case Entry::lowerCaseName:
      path = QDir(parent.path()).filePath(scratchName().toLower());
      ASSERT_TRUE(QDir().mkpath(path));
      break;
    case Entry::linkToAFolder:
      ASSERT_TRUE(QFile(QDir(elsewhere.path()).filePath(QStringLiteral("keep.txt"))).open(QIODevice::WriteOnly));
      ASSERT_TRUE(QFile::link(elsewhere.path(), path));
      break;
  }

  EXPECT_EQ(FileTranscriptionScratch::sweepLeftovers(parent.path()), c.removed ? 1 : 0);
  // exists() follows links and would report a dangling link as absent; isSymLink() still sees the
  // link itself.
  EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !c.removed);
  if (c.entry == Entry::liveRunsFolder) {
    EXPECT_TRUE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("window-0.wav"))));
    // Once its run has ended, a live folder is gone with it.
    live.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
  }
  if (c.entry == Entry::linkToAFolder) {
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("keep.txt"))));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileTranscriptionScratch, ScratchSweepTable,
    ::testing::Values(SweepCase{"AKilledRunsFolder", SweepCase::Entry::killedRunsFolder, true},
                      SweepCase{"ALiveRunsFolder", SweepCase::Entry::liveRunsFolder, false},
                      SweepCase{"AFileNamedLikeOne", SweepCase::Entry::fileNamedLikeOne, false},
                      SweepCase{"AFolderOfAnotherName", SweepCase::Entry::otherName, false},
                      SweepCase{"ANameThatIsNoUuidOfOurs", SweepCase::Entry::lowerCaseName, false},
                      SweepCase{"ALinkToAFolderElsewhere", SweepCase::Entry::linkToAFolder, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder a run makes is the user's alone, and so is a parent it has to make.
TEST(FileTranscriptionScratch, AFolderAndAParentItMakesAreOwnerOnly) {
  QTemporaryDir home;
  const QString parent = QDir(home.path()).filePath(QStringLiteral("data/Scratch"));
  auto made = FileTranscriptionScratch::create(parent);
  ASSERT_TRUE(made) << made.error().message.toStdString();
  for (const QString& folder : {parent, (*made)->path}) {
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits that stat also returns, leaving the nine permission bits
    // to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
  }
  EXPECT_TRUE(QFileInfo((*made)->path).fileName().startsWith(FileTranscriptionScratch::folderPrefix));
}

}  // namespace
}  // namespace pellumar
