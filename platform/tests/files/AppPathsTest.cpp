#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "pellumar/platform/files/AppPaths.h"

namespace pellumar::platform {
namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(AppPaths, PrivateFoldersAreOwnerOnly) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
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
  auto made = AppPaths::ensurePrivateDirectory(root.filePath(QStringLiteral("taken/inner")));
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().message.contains(QStringLiteral("not a folder")));
}

TEST(AppPaths, ApplicationSupportIsTheDataHome) {
  QTemporaryDir root;
  qputenv("XDG_DATA_HOME", QFile::encodeName(root.path()));
  auto support = XdgFileLocations().applicationSupportDirectory();
  qunsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(support);
  EXPECT_EQ(*support, root.path());
}

}  // namespace
}  // namespace pellumar::platform
