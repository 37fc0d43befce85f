#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "filetranscription/FileContentsFixture.h"
#include "flow/filetranscription/FileManagerActions.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using filetranscriptiontest::contents;

TEST(FileManagerActions, AreWrittenOnceAndAFileTheUserEditedOrEmptiedIsLeftAlone) {
  QTemporaryDir data;
  const QString program = QStringLiteral("/opt/Pel lumar's \"app\"/Pellumar");
  const QStringList first = FileManagerActions::enableMissing(data.path(), program);
  const QStringList expected{data.filePath(QStringLiteral("kio/servicemenus/pellumar-transcribe.desktop")),
                             data.filePath(QStringLiteral("nemo/actions/pellumar-transcribe.nemo_action")),
                             data.filePath(QStringLiteral("nautilus/scripts/Transcribe with Pellumar"))};
  EXPECT_EQ(first, expected);
  EXPECT_TRUE(QFileInfo(expected[2]).isExecutable()) << "Nautilus runs only executable scripts";
  EXPECT_TRUE(QFileInfo(expected[0]).isExecutable()) << "KDE trusts only executable service menus";
  EXPECT_TRUE(contents(expected[0]).contains("Name=Transcribe with Pellumar\n"));
  EXPECT_TRUE(contents(expected[0]).contains("MimeType=audio/mpeg;"));
  EXPECT_TRUE(contents(expected[0]).contains("Exec=\"/opt/Pel lumar's \\\\\"app\\\\\"/Pellumar\" %F\n"));
  EXPECT_EQ(contents(expected[2]), QByteArray("#!/bin/sh\nexec '/opt/Pel lumar'\\''s \"app\"/Pellumar' \"$@\"\n"));

  EXPECT_TRUE(FileManagerActions::enableMissing(data.path(), program).isEmpty()) << "the next launch writes nothing";

  // The user edits one, empties another to switch it off, and removes the third.
  {
    QFile edited(expected[0]);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("[Desktop Entry]\nType=Service\n# mine\n");
  }
  { QFile emptied(expected[1]); ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate)); }
  ASSERT_TRUE(QFile::remove(expected[2]));
  EXPECT_EQ(FileManagerActions::enableMissing(data.path(), program), QStringList{expected[2]});
  EXPECT_EQ(contents(expected[0]), QByteArray("[Desktop Entry]\nType=Service\n# mine\n"));
  EXPECT_EQ(contents(expected[1]), QByteArray());
}

}  // namespace
}  // namespace pellumar::app
