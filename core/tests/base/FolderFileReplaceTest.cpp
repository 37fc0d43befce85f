/*
 * Checks that writing a named file into a folder replaces whatever holds that name and never
 * follows it to another place. The first test plants a different obstacle in each round, such as a
 * link or a FIFO, and then looks at the target, the folder and a file outside it. The others cover
 * names that would leave the folder and a folder that doesn't exist, both of which must fail
 * without writing.
 */
#include "pellumar/core/base/FolderFileReplace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace pellumar {
namespace {

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Whatever sits at the name, the folder ends with a regular file of the new bytes and nothing
// outside the folder changes.
TEST(FolderFileReplace, WhatHadTheNameIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* name;
    // Puts the obstacle at target. The link cases use outside, or a name next to it, as the place
    // they lead to.
    std::function<void(const QString& target, const QString& outside)> plant;
  };
  const std::vector<Case> cases = {
      {"nothing", [](const QString&, const QString&) {}},
      {"a regular file", [](const QString& target, const QString&) {
         QFile file(target);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("old");
       }},
      {"a link to a user's file", [](const QString& target, const QString& outside) {
         ASSERT_TRUE(QFile::link(outside, target));
       }},
      {"a dangling link", [](const QString& target, const QString& outside) {
         // Nothing exists under the ".absent" name, so a write through the link would create it.
         // The check for that name further down would then fail.
         ASSERT_TRUE(QFile::link(outside + ".absent", target));
       }},
      {"a FIFO", [](const QString& target, const QString&) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    // The folder sits one level below the temporary one, which leaves room beside it for a file
    // that must stay untouched.
    const QString folder = QDir(home.path()).filePath("model");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = QDir(home.path()).filePath("notes.txt");
    {
      QFile file(outside);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("the user's own notes");
    }
    const QString target = QDir(folder).filePath("vocab.json");
    c.plant(target, outside);
    ASSERT_TRUE(replaceFileInFolder(folder, "vocab.json", QByteArray("[\"<unk>\"]")));
    // QFileInfo::isFile follows links and would also accept a link to a regular file, so the link
    // itself has to be ruled out first.
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(contentsOf(target), "[\"<unk>\"]");
    EXPECT_EQ(contentsOf(outside), "the user's own notes");
    EXPECT_FALSE(QFileInfo::exists(outside + ".absent"));
    // Any temporary file left behind, hidden or not, would show up in this list.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"vocab.json"});
  }
}

TEST(FolderFileReplace, ANameThatLeavesTheFolderIsRefusedAndNothingIsWritten) {
  QTemporaryDir home;
  const QString folder = QDir(home.path()).filePath("model");
  ASSERT_TRUE(QDir().mkpath(folder));
  // An empty name and the two dot names don't name a file at all, and the rest contain a
  // separator. Even "sub/config.json", which would stay below the folder, is refused.
  for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../config.json"),
                              QStringLiteral("/tmp/config.json"), QStringLiteral("sub/config.json")}) {
    SCOPED_TRACE(name.toStdString());
    auto written = replaceFileInFolder(folder, name, QByteArray("{}"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, FileSystemError::Kind::invalidContent);
  }
  EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  // This is where "../config.json" would have landed, since the folder lies directly inside home.
  EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath("config.json")));
}

TEST(FolderFileReplace, AFolderThatIsNotThereFailsWithTheSystemsWords) {
  QTemporaryDir home;
  // The folder is not created on demand, so the write itself fails, unlike the refused names
  // above, which give invalidContent.
  auto written = replaceFileInFolder(QDir(home.path()).filePath("absent"), "config.json", QByteArray("{}"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, FileSystemError::Kind::writeFailed);
  // The text is the system's message for ENOENT, so the check relies on messages being in English.
  EXPECT_TRUE(written.error().message.contains("No such file or directory")) << written.error().message.toStdString();
}

}  // namespace
}  // namespace pellumar
