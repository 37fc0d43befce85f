// The installed applications offered for snippets, read from folders of desktop entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/testing/QtPrinters.h"
#include "screens/snippets/SnippetAppChoice.h"

namespace pellumar::app {
namespace {

// Each test gets three fresh folders, which are deleted with the fixture. They stand for the
// system, Flatpak and user locations, and their priority comes only from the order in which a test
// passes them on.
class SnippetAppChoiceTest : public ::testing::Test {
 protected:
  // An entry whose program is this shell, so that it counts as installed.
  static void entry(const QTemporaryDir& folder, const QString& file, const QByteArray& name, const QByteArray& extra = {}) {
    // An entry's name may contain a subfolder, as "vendor/inner.desktop" does, and opening a file
    // for writing doesn't create it.
    QDir().mkpath(QFileInfo(folder.filePath(file)).path());
    QFile written(folder.filePath(file));
    // A failed assertion leaves only this helper, not the test that called it. The file is closed
    // when the helper returns, so its contents are on disk before the folders are read.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/sh\n" + extra);
  }
  QTemporaryDir system;
  QTemporaryDir flatpak;
  QTemporaryDir user;
};

TEST_F(SnippetAppChoiceTest, ALaterFolderWinsHiddenEntriesAreLeftOutAndNamesSortByCodePoint) {
  entry(system, "org.example.Editor.desktop", "Editor");
  entry(system, "atom.desktop", "atom");
  entry(system, "zed.desktop", "Zed");
  entry(system, "chat.desktop", "Chat", "StartupWMClass=ChatWindow\n");
  entry(system, "daemon.desktop", "Daemon", "NoDisplay=true\n");
  entry(system, "removed.desktop", "Removed");
  entry(system, "vendor/inner.desktop", "Inner");
  entry(flatpak, "org.example.Editor.desktop", "Editor (Flatpak)");
  entry(user, "org.example.Editor.desktop", "My Editor");
  // The user's hidden entry also suppresses the system's visible one of the same file name; it
  // isn't merely skipped in favour of the earlier folder.
  entry(user, "removed.desktop", "Removed", "Hidden=true\n");

  const QList<SnippetAppChoice> choices = SnippetAppChoice::installed({system.path(), flatpak.path(), user.path()});
  // The identifier is the file name without its ending, unless StartupWMClass gives another, as
  // for Chat. "Zed" precedes "atom" because capitals have lower code points. The entry in the
  // vendor subfolder isn't offered.
  EXPECT_EQ(choices, (QList<SnippetAppChoice>{{"ChatWindow", "Chat"},
                                              {"org.example.Editor", "My Editor"},
                                              {"zed", "Zed"},
                                              {"atom", "atom"}}));
}

TEST_F(SnippetAppChoiceTest, UnreadableFoldersGiveNothingAndTheStandardFoldersEndWithTheUsersOwn) {
  EXPECT_TRUE(SnippetAppChoice::installed({system.filePath("missing")}).isEmpty());
  const QStringList folders = SnippetAppChoice::applicationFolders();
  // Stops the test on a wrong count, since `first` and `last` need a list that isn't empty.
  ASSERT_EQ(folders.size(), 5);
  EXPECT_EQ(folders.first(), QStringLiteral("/usr/share/applications"));
  EXPECT_TRUE(folders.contains(QStringLiteral("/var/lib/flatpak/exports/share/applications")));
  EXPECT_TRUE(folders.last().endsWith(QStringLiteral("/applications")));
  // Flatpak's export folder ends in "/applications" as well, so the ending alone wouldn't show
  // that the last folder is the user's own. Its place matters because later folders win.
  EXPECT_FALSE(folders.last().contains(QStringLiteral("flatpak")));
}

}  // namespace
}  // namespace pellumar::app
