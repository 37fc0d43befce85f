/*
 * Checks the autostart entry through which the desktop starts the program at login: when an
 * existing entry counts as on, what turning it on writes, and which program paths are refused.
 * Each test points a LaunchAtLogin at an "autostart" folder inside its own temporary folder, so
 * the user's real entries are not touched. Two tables feed the parameterised tests, one with
 * contents already in the file and one with program paths. Written entries are read back as text
 * and their Exec line is parsed into arguments, so quoting is judged by its effect.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>

#include "pellumar/platform/desktop/DesktopEntryExec.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/settings/LaunchAtLogin.h"

namespace pellumar::app {
namespace {

// The space makes quoting matter: unquoted, the path would split into two arguments.
const QString loginProgram = QStringLiteral("/opt/my apps/Pellumar");

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray readLoginEntry(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and the
// calling test goes on.
void writeLoginEntry(const QString& path, const QByteArray& contents) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(contents);
}

// The values of `key` in the entry's main group, as written.
QStringList loginEntryValues(const QByteArray& contents, const QString& key) {
  // Repeated keys all appear, in file order, so a test can tell one line from two.
  QStringList values;
  bool inMain = false;
  for (const QString& line : QString::fromUtf8(contents).split(QLatin1Char('\n'))) {
    // Each group header switches the flag, so keys below "[Desktop Action quiet]" are passed over.
    if (line.startsWith(QLatin1Char('['))) inMain = line == QStringLiteral("[Desktop Entry]");
    // The key is trimmed but the value is not: "X-GNOME-Autostart-enabled = false" gives " false".
    // Only the first equals sign separates, so a value may contain more of them.
    if (inMain && line.section(QLatin1Char('='), 0, 0).trimmed() == key) values << line.section(QLatin1Char('='), 1);
  }
  return values;
}

struct ExistingLoginEntry {
  const char* name;
  // Lines after the entry's Type, Name and Exec.
  const char* more;
  // Whether the desktop starts it at login.
  bool enabled;
};

class LaunchAtLoginExistingEntry : public ::testing::TestWithParam<ExistingLoginEntry> {};

TEST_P(LaunchAtLoginExistingEntry, IsOnOnlyWhenTheDesktopStartsItAndTurningItOnEnablesIt) {
  const ExistingLoginEntry& c = GetParam();
  QTemporaryDir config;
  LaunchAtLogin login(config.filePath(QStringLiteral("autostart")), loginProgram);
  // The extra --quiet stands for a user's edit: it must survive when the entry is already on, and
  // is gone once an entry that was off has been turned on.
  const QByteArray existing =
      QByteArray("[Desktop Entry]\nType=Application\nName=Pellumar\nExec=\"/opt/my apps/Pellumar\" --quiet\n") + c.more;
  writeLoginEntry(login.entryPath(), existing);
  EXPECT_EQ(login.isEnabled(), c.enabled);

  ASSERT_TRUE(login.setEnabled(true));
  EXPECT_TRUE(login.isEnabled());
  const QByteArray now = readLoginEntry(login.entryPath());
  if (c.enabled) {
    EXPECT_EQ(now, existing) << "an entry that starts us keeps the user's edits";
    return;
  }
  // The Hidden line must be removed altogether, not set to false.
  EXPECT_EQ(loginEntryValues(now, QStringLiteral("Hidden")), QStringList{}) << now.toStdString();
  // Exactly one value, so an old "false" may not stay beside the new line.
  EXPECT_EQ(loginEntryValues(now, QStringLiteral("X-GNOME-Autostart-enabled")), QStringList{QStringLiteral("true")})
      << now.toStdString();
  const QStringList execs = loginEntryValues(now, QStringLiteral("Exec"));
  ASSERT_EQ(execs.size(), 1) << now.toStdString();
  EXPECT_EQ(platform::DesktopEntryExec::arguments(execs[0]), QStringList{loginProgram});
}

// Both keys can turn an entry off, also when written as 0 or 1 or with spaces around the equals
// sign. When a key is repeated the last one counts, so false followed by true is on. Names have no
// spaces or punctuation because GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Entries, LaunchAtLoginExistingEntry,
    ::testing::Values(ExistingLoginEntry{"plain", "", true},
                      ExistingLoginEntry{"hidden", "Hidden=true\n", false},
                      ExistingLoginEntry{"disabledByGnome", "X-GNOME-Autostart-enabled=false\n", false},
                      ExistingLoginEntry{"disabledWithSpacesAroundTheEquals", "X-GNOME-Autostart-enabled = false\n", false},
                      ExistingLoginEntry{"disabledAsZero", "X-GNOME-Autostart-enabled=0\n", false},
                      ExistingLoginEntry{"hiddenAsOne", "Hidden=1\n", false},
                      ExistingLoginEntry{"hiddenAndDisabled", "Hidden=true\nX-GNOME-Autostart-enabled=false\n", false},
                      ExistingLoginEntry{"enabledByBothKeys", "Hidden=false\nX-GNOME-Autostart-enabled=true\n", true},
                      ExistingLoginEntry{"reEnabledLaterInTheFile",
                                         "X-GNOME-Autostart-enabled=false\nX-GNOME-Autostart-enabled=true\n", true},
                      ExistingLoginEntry{"keysOfAnotherGroup",
                                         "\n[Desktop Action quiet]\nHidden=true\nX-GNOME-Autostart-enabled=false\n", true}),
    [](const ::testing::TestParamInfo<ExistingLoginEntry>& info) { return std::string(info.param.name); });

TEST(LaunchAtLogin, AnEntryThatCannotBeWrittenIsAFailureAndStaysOff) {
  QTemporaryDir config;
  LaunchAtLogin login(config.filePath(QStringLiteral("autostart")), loginProgram);
  // A folder where the entry goes: nothing can be written there, and nothing there starts us.
  ASSERT_TRUE(QDir().mkpath(login.entryPath()));
  EXPECT_FALSE(login.isEnabled());
  const auto turnedOn = login.setEnabled(true);
  ASSERT_FALSE(turnedOn);
  // Only the beginning is compared; what follows is left open.
  EXPECT_TRUE(turnedOn.error().startsWith(QStringLiteral("Pellumar could not change the login item: "))) << qPrintable(turnedOn.error());
  EXPECT_FALSE(login.isEnabled());
}

// Another program may leave a FIFO under the entry's name in the shared autostart folder: the
// settings page asks on the main thread, which must not wait for a writer. Such an entry does not
// start us, and turning the item on replaces it with our entry.
TEST(LaunchAtLogin, AFifoInTheEntrysPlaceIsOffWithoutWaitingAndTurningItOnReplacesIt) {
  QTemporaryDir config;
  LaunchAtLogin login(config.filePath(QStringLiteral("autostart")), loginProgram);
  // Makes the parent folder only, since mkfifo creates no folders and the entry's own name must
  // stay free.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(login.entryPath()).path()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(login.entryPath()).constData(), 0600), 0);
  // Nobody opens the FIFO for writing, so a plain blocking open for reading would hang the test
  // here instead of failing it.
  EXPECT_FALSE(login.isEnabled());
  ASSERT_TRUE(login.setEnabled(true));
  // isFile() is false for a FIFO, so this shows that the entry was replaced and not written into.
  EXPECT_TRUE(QFileInfo(login.entryPath()).isFile());
  EXPECT_TRUE(login.isEnabled());
}

// program is UTF-16 so that a row can hold any script. nameable says whether an entry can be
// written for that path.
struct LoginProgramPath {
  const char* name;
  const char16_t* program;
  bool nameable;
};

class LaunchAtLoginProgramPath : public ::testing::TestWithParam<LoginProgramPath> {};

TEST_P(LaunchAtLoginProgramPath, TheEntryStartsThisProgramOrIsRefused) {
  const LoginProgramPath& c = GetParam();
  const QString program = QString::fromUtf16(c.program);
  QTemporaryDir config;
  LaunchAtLogin login(config.filePath(QStringLiteral("autostart")), program);
  const auto turnedOn = login.setEnabled(true);
  if (!c.nameable) {
    ASSERT_FALSE(turnedOn);
    EXPECT_EQ(turnedOn.error(),
              QStringLiteral("Pellumar could not change the login item: the folder Pellumar runs from has a line break or "
                             "another control character in its name. Move Pellumar to a folder without one, then try "
                             "again."));
    // A refusal must come before anything is written, so not even a partial entry is left.
    EXPECT_FALSE(QFile::exists(login.entryPath()));
    EXPECT_FALSE(login.isEnabled());
    return;
  }
  ASSERT_TRUE(turnedOn) << qPrintable(turnedOn.error());
  const QByteArray written = readLoginEntry(login.entryPath());
  QStringList keys;
  // A line break that slipped through from the path would show up here as an extra key. Empty
  // parts are skipped because the final line break would otherwise add one.
  for (const QString& line : QString::fromUtf8(written).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) keys << line.section(QLatin1Char('='), 0, 0);
  EXPECT_EQ(keys, (QStringList{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type"), QStringLiteral("Name"),
                               QStringLiteral("Exec"), QStringLiteral("Icon"), QStringLiteral("Terminal"),
                               QStringLiteral("X-GNOME-Autostart-enabled")}))
      << written.toStdString();
  const QStringList execs = loginEntryValues(written, QStringLiteral("Exec"));
  ASSERT_EQ(execs.size(), 1);
  // Parsing must give back the path as a single argument. This fails if a quote, a dollar sign or
  // "%F" is written without the escaping it needs.
  EXPECT_EQ(platform::DesktopEntryExec::arguments(execs[0]), QStringList{program}) << qPrintable(execs[0]);
}

// The three refused rows hold a line feed, a carriage return and a tab. Written as it stands, the
// first would put a second Exec line into the entry. In the backslash row the characters are a
// backslash and an n, not a line break, so it is accepted. The spaces row has leading, doubled and
// trailing spaces, which must all survive.
INSTANTIATE_TEST_SUITE_P(
    Paths, LaunchAtLoginProgramPath,
    ::testing::Values(LoginProgramPath{"plain", u"/usr/local/bin/Pellumar", true},
                      LoginProgramPath{"lineBreakAddingAnExec", u"/opt/x\nExec=/usr/bin/touch /tmp/owned\n/Pellumar", false},
                      LoginProgramPath{"carriageReturn", u"/opt/x\rHidden=true/Pellumar", false},
                      LoginProgramPath{"tab", u"/opt/my\tapps/Pellumar", false},
                      LoginProgramPath{"doubleQuote", u"/opt/say \"hi\"/Pellumar", true},
                      LoginProgramPath{"backtick", u"/opt/`touch owned`/Pellumar", true},
                      LoginProgramPath{"dollar", u"/opt/$HOME/Pellumar", true},
                      LoginProgramPath{"percent", u"/opt/100% %F/Pellumar", true},
                      LoginProgramPath{"backslash", u"/opt/a\\b\\n/Pellumar", true},
                      LoginProgramPath{"semicolon", u"/opt/a;b/Pellumar", true},
                      LoginProgramPath{"spaces", u"/opt/ my  apps /Pellumar", true},
                      LoginProgramPath{"nonAscii", u"/home/zoë/Programme für mich/日本語/Pellumar", true}),
    [](const ::testing::TestParamInfo<LoginProgramPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
