/*
 * Checks the files FileManagerActions::enableMissing writes so that KDE, Nemo and Nautilus can
 * hand recordings to the program. One test follows repeated launches over files the user has
 * changed; the other runs once for each folder name in a table of characters that are special to
 * desktop entries or to the shell. Both write into temporary folders and read the results back.
 * The second also parses the Exec lines and runs the script for real.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "filetranscription/FileContentsFixture.h"
#include "flow/filetranscription/FileManagerActions.h"
#include "pellumar/platform/desktop/DesktopEntryExec.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using filetranscriptiontest::contents;

TEST(FileManagerActions, AreWrittenOnceAndAFileTheUserEditedOrEmptiedIsLeftAlone) {
  QTemporaryDir data;
  // The space, the apostrophe and the double quotes need different escaping in a desktop entry and
  // in a shell script.
  const QString program = QStringLiteral("/opt/Pel lumar's \"app\"/Pellumar");
  // The call returns the paths it wrote, in a fixed order the test relies on: KDE, Nemo, Nautilus.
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
  // Inside single quotes the shell takes everything literally except the apostrophe, so the quote
  // is closed, an escaped apostrophe added and the quote opened again. "$@" passes each file name
  // on whole, spaces included.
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
  // Existence decides, not content: the emptied file still counts as present, and only the removed
  // one is written again.
  EXPECT_EQ(FileManagerActions::enableMissing(data.path(), program), QStringList{expected[2]});
  EXPECT_EQ(contents(expected[0]), QByteArray("[Desktop Entry]\nType=Service\n# mine\n"));
  EXPECT_EQ(contents(expected[1]), QByteArray());
}

// One folder to install the program in. The name becomes part of the test's name, so it holds
// letters only.
struct HostileFolder {
  const char* name;
  const char16_t* folder;
  // Whether the desktop entries can name a program in it; the script names any.
  bool nameable;
};

// The keys each desktop-format action holds; a line with any other key was added by the path.
const QStringList actionKeys{QStringLiteral("Type"),          QStringLiteral("MimeType"), QStringLiteral("Actions"),
                             QStringLiteral("X-KDE-Priority"), QStringLiteral("Name"),     QStringLiteral("Icon"),
                             QStringLiteral("Exec"),           QStringLiteral("Comment"),  QStringLiteral("Icon-Name"),
                             QStringLiteral("Selection"),      QStringLiteral("Extensions")};

class FileManagerActionsInHostileFolders : public ::testing::TestWithParam<HostileFolder> {};

TEST_P(FileManagerActionsInHostileFolders, StartTheProgramThereOrAreNotWritten) {
  const HostileFolder& c = GetParam();
  QTemporaryDir data;
  QTemporaryDir programs;
  const QString folder = programs.filePath(QString::fromUtf16(c.folder));
  // The folder and the program really exist, so the script can be run and not just compared as
  // text.
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = folder + QStringLiteral("/Pellumar");
  {
    // The program says which path it was started by and with what.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Prints the path it was started by and its first argument with a bar between them, and no
    // line break at the end.
    file.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$1\"\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString kde = data.filePath(QStringLiteral("kio/servicemenus/pellumar-transcribe.desktop"));
  const QString nemo = data.filePath(QStringLiteral("nemo/actions/pellumar-transcribe.nemo_action"));
  const QString nautilus = data.filePath(QStringLiteral("nautilus/scripts/Transcribe with Pellumar"));

  const QStringList written = FileManagerActions::enableMissing(data.path(), program);
  // A path the desktop format can't carry drops both desktop entries, while the script is written
  // all the same.
  EXPECT_EQ(written, c.nameable ? (QStringList{kde, nemo, nautilus}) : QStringList{nautilus});
  for (const QString& entry : {kde, nemo}) {
    if (!c.nameable) {
      EXPECT_FALSE(QFileInfo::exists(entry)) << qPrintable(entry);
      continue;
    }
    QStringList execs;
    for (const QString& line : QString::fromUtf8(contents(entry)).split(QLatin1Char('\n'))) {
      // Blank lines and group headers such as [Desktop Entry] have no key to check.
      if (line.isEmpty() || line.startsWith(QLatin1Char('['))) continue;
      const QString key = line.section(QLatin1Char('='), 0, 0);
      EXPECT_TRUE(actionKeys.contains(key)) << "a line the path added: " << qPrintable(line);
      // Drops the five characters of "Exec=".
      if (key == QStringLiteral("Exec")) execs << line.mid(5);
    }
    // The key check lets an added Exec line through, since Exec is a known key; counting the lines
    // catches it.
    ASSERT_EQ(execs.size(), 1) << qPrintable(entry);
    // Reading the line back must give the whole path as one argument, then the field code. For the
    // folder "100% %F %u %%" the percent signs of the path have to stay plain text, apart from the
    // real %F at the end.
    EXPECT_EQ(platform::DesktopEntryExec::arguments(execs[0]), (QStringList{program, QStringLiteral("%F")}))
        << qPrintable(execs[0]);
  }
  // The script's shell quoting holds any path: it starts this program with the chosen file.
  QProcess script;
  // The recording need not exist, as the program only prints its name; the space in it shows that
  // the argument stays in one piece.
  script.start(QStringLiteral("/bin/sh"), {nautilus, QStringLiteral("/tmp/a talk.wav")});
  ASSERT_TRUE(script.waitForFinished(30'000));
  EXPECT_EQ(QString::fromUtf8(script.readAllStandardOutput()), program + QStringLiteral("|/tmp/a talk.wav"));
}

// The four folders marked false hold control characters: line break, carriage return, tab and
// escape. The others are left to quoting. The escape case is split into two literals because the
// "a" of "apps" would otherwise be read as another hex digit of \x1b.
INSTANTIATE_TEST_SUITE_P(
    Folders, FileManagerActionsInHostileFolders,
    ::testing::Values(HostileFolder{"plain", u"apps", true},
                      HostileFolder{"lineBreakAddingAnExec", u"x\nExec=/usr/bin/touch /tmp/owned\n", false},
                      HostileFolder{"carriageReturn", u"x\rExec=/usr/bin/touch /tmp/owned", false},
                      HostileFolder{"tab", u"my\tapps", false},
                      HostileFolder{"otherControlCharacter", u"my\x1b" u"apps", false},
                      HostileFolder{"doubleQuote", u"say \"hi\"", true},
                      HostileFolder{"singleQuote", u"Ana's apps", true},
                      HostileFolder{"backtick", u"`touch owned`", true},
                      HostileFolder{"dollar", u"$HOME and ${PATH}", true},
                      HostileFolder{"percent", u"100% %F %u %%", true},
                      HostileFolder{"backslash", u"a\\b\\n\\", true},
                      HostileFolder{"semicolon", u"a;b;Exec=x", true},
                      HostileFolder{"spaces", u" my  apps ", true},
                      HostileFolder{"nonAscii", u"Programme für Zoë 日本語", true}),
    [](const ::testing::TestParamInfo<HostileFolder>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
