/*
 * Checks on a real file system that AppPaths creates folders for the owner alone and refuses
 * unsuitable ones without changing their mode, and that XdgFileLocations follows XDG_DATA_HOME.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/platform/files/AppPaths.h"

namespace pellumar::platform {
namespace {

// Uses lstat, so a link is not followed. The mask drops the sticky bit, so a folder set to 01777
// reads as 0777. A failed call gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(AppPaths, PrivateFoldersAreOwnerOnly) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // None of the three levels exists yet. Checking the outermost as well as the innermost shows
  // that parents made on the way are private too.
  const QString nested = root.filePath(QStringLiteral("a/b/c"));
  ASSERT_TRUE(AppPaths::ensurePrivateDirectory(nested));
  EXPECT_EQ(modeOf(root.filePath(QStringLiteral("a"))), 0700u);
  EXPECT_EQ(modeOf(nested), 0700u);
  // Again: nothing to do, no error.
  EXPECT_TRUE(AppPaths::ensurePrivateDirectory(nested));
}

TEST(AppPaths, AFileInTheWayIsAnError) {
  QTemporaryDir root;
  QFile file(root.filePath(QStringLiteral("taken")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The path runs through a plain file, so no folder can be made beneath it.
  auto made = AppPaths::ensurePrivateDirectory(root.filePath(QStringLiteral("taken/inner")));
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().message.contains(QStringLiteral("not a folder")));
}

// The temporary folder itself, or any shared one, must never be closed to the other users.
TEST(AppPaths, ASharedOrLinkedFolderIsRefusedAndKeepsItsMode) {
  QTemporaryDir root;
  const QString shared = root.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString target = root.filePath(QStringLiteral("target"));
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
  const QString link = root.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(target, link));
  const struct {
    QString path;
    QString reason;
    // The path whose mode must not change. For the link this is its target, since a call that
    // followed the link would alter the target's 0755.
    QString unchanged;
    unsigned mode;
  } cases[] = {
      {shared, QStringLiteral("shared with other users"), shared, 0777u},
      {link, QStringLiteral("not a folder of its own"), target, 0755u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    auto made = AppPaths::ensurePrivateDirectory(c.path);
    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().message.contains(c.reason)) << made.error().message.toStdString();
    EXPECT_EQ(modeOf(c.unchanged), c.mode);
  }
}

// The data home is read from the environment the process starts with.
PELLUMAR_CASE_STARTS_WITH_FOLDER("AppPaths.ApplicationSupportIsTheDataHome", "XDG_DATA_HOME", "data");

TEST(AppPaths, ApplicationSupportIsTheDataHome) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto support = XdgFileLocations().applicationSupportDirectory();
  ASSERT_TRUE(support);
  // The folder is the variable's value itself, with no application name added to it.
  EXPECT_EQ(*support, pellumar::testing::ProcessTemporaryFolder::path() + QStringLiteral("/data"));
}

}  // namespace
}  // namespace pellumar::platform
