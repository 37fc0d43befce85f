/*
 * Checks which folder PrivateRuntimeFolder::locate picks for private runtime files. It is given
 * the desktop's runtime folder and a root for the fallback, and the tests build both on disk under
 * a temporary folder. A private runtime folder is returned as it is; otherwise the answer is a
 * folder named after the user id under the root, made if needed. When something unfit already has
 * that name, locate must fail with a reason and leave the entry's mode alone.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/fixtures/FileMode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/platform/files/PrivateRuntimeFolder.h"

namespace pellumar::platform {
namespace {

using pellumar::testing::permissionBitsOf;

// The result must live as long as the pointer taken from it. As a temporary inside a call it lasts
// until the end of that full expression.
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }


// Another user's id: tests run as root on the build machines, so a folder can be handed to it.
constexpr uid_t otherUser = 54321;

TEST(PrivateRuntimeFolder, TheDesktopsRuntimeFolderIsUsedWhenItIsPrivate) {
  QTemporaryDir root;
  const QString runtime = root.filePath(QStringLiteral("runtime"));
  ASSERT_EQ(::mkdir(encoded(runtime).constData(), 0700), 0);
  EXPECT_EQ(PrivateRuntimeFolder::locate(runtime, root.path()).value(), runtime);
  // The fallback is not made as a side effect when the first choice is good.
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("pellumar-%1").arg(::getuid()))));
}

TEST(PrivateRuntimeFolder, WithoutAUsableRuntimeFolderAnOwnFolderIsMade) {
  QTemporaryDir root;
  const QString shared = root.filePath(QStringLiteral("shared"));
  // mkdir applies the umask, for example 0777 becomes 0755 under 022, so the chmod that follows is
  // what really opens the folder to others.
  ASSERT_EQ(::mkdir(encoded(shared).constData(), 0777), 0);
  ::chmod(encoded(shared).constData(), 0777);
  const QString own = root.filePath(QStringLiteral("pellumar-%1").arg(::getuid()));
  // Unset, relative, open to others and missing all lead to the same fallback. The first pass
  // finds no such folder; the later passes meet the one already made and must accept it.
  for (const QString& runtime : {QString(), QStringLiteral("relative/runtime"), shared, root.filePath(QStringLiteral("missing"))}) {
    const auto located = PrivateRuntimeFolder::locate(runtime, root.path());
    ASSERT_TRUE(located) << qPrintable(runtime) << ": " << qPrintable(located.error().message);
    EXPECT_EQ(*located, own) << qPrintable(runtime);
    EXPECT_EQ(permissionBitsOf(own), 0700u);
  }
}

// What another user (or a mistake) may have left at the fallback name before us; none is used,
// and none is changed.
TEST(PrivateRuntimeFolder, AFallbackFolderThatIsNotOurOwnIsRefused) {
  struct Case {
    const char* name;
    // Part of the expected error message. It ties each refusal to its own cause, so a case cannot
    // pass by failing for another one.
    const char* reason;
    std::function<void(const QString& path, const QString& root)> plant;
  };
  const Case cases[] = {
      {"another user's folder", "belongs to the user",
       [](const QString& path, const QString&) {
         ::mkdir(encoded(path).constData(), 0700);
         // Needs the right to give files away. An ASSERT in a lambda leaves the lambda alone, so
         // the test body goes on after a failure here.
         ASSERT_EQ(::chown(encoded(path).constData(), otherUser, otherUser), 0);
       }},
      {"a folder others may write", "mode is 777",
       [](const QString& path, const QString&) {
         ::mkdir(encoded(path).constData(), 0700);
         ::chmod(encoded(path).constData(), 0777);
       }},
      {"a sticky folder of ours", "mode is 1700",
       [](const QString& path, const QString&) {
         ::mkdir(encoded(path).constData(), 0700);
         ::chmod(encoded(path).constData(), 01700);
       }},
      {"a link to a private folder", "symbolic link",
       [](const QString& path, const QString& root) {
         // The target is a private folder of our own, which leaves the link as the one ground for
         // refusal.
         const QString target = root + QStringLiteral("/target");
         ::mkdir(encoded(target).constData(), 0700);
         ASSERT_EQ(::symlink(encoded(target).constData(), encoded(path).constData()), 0);
       }},
      {"a file", "not a folder",
       [](const QString& path, const QString&) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       }},
  };
  for (const Case& c : cases) {
    // A new root for each case frees the fallback name, which is the same every time, from the
    // previous case's entry.
    QTemporaryDir root;
    const QString own = root.filePath(QStringLiteral("pellumar-%1").arg(::getuid()));
    c.plant(own, root.path());
    // Taken after planting and before locate, so the comparison at the end shows whether locate
    // tried to repair the mode.
    const mode_t before = permissionBitsOf(own);
    const auto located = PrivateRuntimeFolder::locate(QString(), root.path());
    ASSERT_FALSE(located) << c.name;
    EXPECT_TRUE(located.error().message.contains(QString::fromUtf8(c.reason))) << c.name << ": "
                                                                               << qPrintable(located.error().message);
    EXPECT_EQ(permissionBitsOf(own), before) << c.name;
  }
}

}  // namespace
}  // namespace pellumar::platform
