/*
 * Writes made-up shell and fish settings files under a temporary root and checks what
 * CommandLineToolInstaller reads from them. The parameterized test lays out one file per case,
 * asks shellPathIncludes about `.local/bin` in the home folder, and compares the answer with the
 * case's onPath. Two further tests put the same question for a home folder with a space and for
 * start-up files that are FIFOs. The last two call fishUserPaths and pathSpellings directly on
 * plain strings, with no disk involved.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "flow/commandline/CommandLineToolInstaller.h"

namespace pellumar::app {
namespace {

// One file of a made-up home folder or /etc; `{home}` in its text stands for the home folder.
struct PathCase {
  // Becomes the last part of the test's name through the lambda at the end of the table, so it
  // must be unique there and hold only letters, digits and underscores.
  const char* name;
  const char* file;  // relative to the home folder, or under "etc/"
  const char* text;
  bool onPath;
};

class ShellPathCheck : public ::testing::TestWithParam<PathCase> {};

TEST_P(ShellPathCheck, CountsOnlyLinesThatSetPath) {
  const PathCase& c = GetParam();
  QTemporaryDir root;
  const QString home = root.filePath(QStringLiteral("home/ana"));
  const QString etc = root.filePath(QStringLiteral("etc"));
  QDir().mkpath(home);
  QDir().mkpath(etc);
  const QString relative = QString::fromUtf8(c.file);
  // The prefix picks the root: `etc/environment` lands in `<root>/etc/environment`, while
  // `.bashrc` lands in `<root>/home/ana/.bashrc`.
  const QString path = relative.startsWith(QStringLiteral("etc/")) ? root.filePath(relative) : home + QLatin1Char('/') + relative;
  // Opening a file for writing does not create its folders, and cases such as
  // `.config/fish/config.fish` or `etc/profile.d/local-bin.sh` lie deeper than the two made above.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The home path is known only once the temporary folder exists, so the table carries `{home}`
  // and it is filled in here. Texts with `$HOME` or `~` reach the disk unexpanded, as a user would
  // write them.
  file.write(QString::fromUtf8(c.text).replace(QStringLiteral("{home}"), home).toUtf8());
  // Closing flushes the buffered text; without it the check could read an empty file.
  file.close();
  // The `.local/bin` folder itself is never created, so the expected answer has to come from the
  // text of the settings.
  EXPECT_EQ(CommandLineToolInstaller::shellPathIncludes(home + QStringLiteral("/.local/bin"),
                                                        CommandLineToolInstaller::ShellSettingsPlaces{home, etc}),
            c.onPath);
}

// The false cases are near misses: the folder is named by a test, an `ls` or an alias, or
// `.local/bin2` merely begins with the right name. In the fish_variables cases the doubled
// backslash puts a literal `\x1e` in the file, which separates list entries, and `\x2e` stands for
// a dot, so `{home}/\x2elocal/bin` has to be decoded before it matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellPathCheck,
    ::testing::Values(
        PathCase{"exportWithHome", ".bashrc", "export PATH=\"$HOME/.local/bin:$PATH\"\n", true},
        PathCase{"commentedOut", ".bashrc", "  # export PATH=\"$HOME/.local/bin:$PATH\"\n", false},
        PathCase{"debianProfile", ".profile",
                 "if [ -d \"$HOME/.local/bin\" ] ; then\n    PATH=\"$HOME/.local/bin:$PATH\"\nfi\n", true},
        PathCase{"onlyTheTestOfTheFolder", ".profile", "if [ -d \"$HOME/.local/bin\" ] ; then\n  echo yes\nfi\n", false},
        PathCase{"listingTheFolder", ".bashrc", "ls ~/.local/bin\n", false},
        PathCase{"anAliasIntoTheFolder", ".zshrc", "alias lb='cd ~/.local/bin'\n", false},
        PathCase{"tildeWithTrailingSlash", ".zprofile", "PATH=~/.local/bin/:$PATH\r\n", true},
        PathCase{"zshPathArray", ".zshenv", "path+=(${HOME}/.local/bin $path)\n", true},
        PathCase{"zlogin", ".zlogin", "export PATH={home}/.local/bin:$PATH\n", true},
        PathCase{"absolutePath", ".bash_profile", "export PATH={home}/.local/bin:$PATH\n", true},
        PathCase{"anotherFolder", ".bashrc", "export PATH=\"$HOME/.local/bin2:$HOME/bin:$PATH\"\n", false},
        PathCase{"fishAddPath", ".config/fish/config.fish", "fish_add_path ~/.local/bin\n", true},
        PathCase{"fishSetPath", ".config/fish/config.fish", "set -gx PATH $HOME/.local/bin $PATH\n", true},
        PathCase{"fishOtherVariable", ".config/fish/config.fish", "set -gx TOOLS $HOME/.local/bin\n", false},
        PathCase{"fishUniversalVariable", ".config/fish/fish_variables",
                 "# This file contains fish universal variable definitions.\n"
                 "SETUVAR --export fish_user_paths:/opt/bin\\x1e{home}/\\x2elocal/bin\n",
                 true},
        PathCase{"fishUniversalOtherFolder", ".config/fish/fish_variables", "SETUVAR fish_user_paths:/opt/bin\n", false},
        PathCase{"etcEnvironment", "etc/environment", "PATH=\"/usr/local/bin:/usr/bin:{home}/.local/bin/\"\n", true},
        // pam_env expands nothing in /etc/environment.
        PathCase{"etcEnvironmentWithTilde", "etc/environment", "PATH=\"/usr/bin:~/.local/bin\"\n", false},
        PathCase{"profileScript", "etc/profile.d/local-bin.sh", "export PATH=\"$HOME/.local/bin:$PATH\"\n", true},
        PathCase{"nothingAtAll", ".bashrc", "", false}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A home folder with a space: the absolute form is cut at the space, the other forms still match.
TEST(ShellPathCheckHome, WithASpaceOnlyTheShortFormsMatch) {
  QTemporaryDir root;
  const QString home = root.filePath(QStringLiteral("home/ana maria"));
  QDir().mkpath(home);
  const auto check = [&](const QString& line) {
    QFile file(home + QStringLiteral("/.bashrc"));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
    // bool. Truncate drops the line of the previous call, so each check sees its own line alone.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(line.toUtf8());
    file.close();
    return CommandLineToolInstaller::shellPathIncludes(
        home + QStringLiteral("/.local/bin"), CommandLineToolInstaller::ShellSettingsPlaces{home, root.filePath(QStringLiteral("etc"))});
  };
  // The unquoted value breaks after `home/ana`, which is a different folder from `home/ana
  // maria/.local/bin`.
  EXPECT_FALSE(check(QStringLiteral("export PATH=%1/.local/bin:$PATH").arg(home)));
  EXPECT_TRUE(check(QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\"")));
  EXPECT_TRUE(check(QStringLiteral("export PATH=~/.local/bin:$PATH")));
}

// A start-up file that is a FIFO (some set-ups feed one from a program) is never waited on: it is
// skipped, and the files after it still count.
TEST(ShellPathCheckHome, AFifoAmongTheStartUpFilesIsSkippedWithoutWaiting) {
  QTemporaryDir root;
  const QString home = root.filePath(QStringLiteral("home/ana"));
  const QString etc = root.filePath(QStringLiteral("etc"));
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/fish")));
  ASSERT_TRUE(QDir().mkpath(etc));
  // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so a reader
  // that simply opened these files would hang the test.
  for (const char* name : {"/.bashrc", "/.config/fish/fish_variables"}) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(home + QLatin1String(name)).constData(), 0600), 0) << name;
  }
  ASSERT_EQ(::mkfifo(QFile::encodeName(etc + QStringLiteral("/environment")).constData(), 0600), 0);
  // The one regular file in the set-up, so a true answer proves that the search got past the
  // FIFOs.
  QFile profile(home + QStringLiteral("/.profile"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write("export PATH=\"$HOME/.local/bin:$PATH\"\n");
  profile.close();
  EXPECT_TRUE(CommandLineToolInstaller::shellPathIncludes(home + QStringLiteral("/.local/bin"),
                                                         CommandLineToolInstaller::ShellSettingsPlaces{home, etc}));
}

TEST(FishUserPaths, ReadsTheLastWordOfTheFirstSetuvarLine) {
  struct Case {
    QString text;
    QStringList paths;
  };
  // An empty entry between two separators is dropped, and hex digits count in either case. An
  // escape that is malformed (`\xzz`) or cut short (`\x4`) stays as written. Other variables are
  // passed over, the first fish_user_paths line wins over a later one, and a text without that
  // variable gives an empty list.
  const std::vector<Case> cases{
      {QStringLiteral("SETUVAR fish_user_paths:/a\\x1e/b"), {QStringLiteral("/a"), QStringLiteral("/b")}},
      {QStringLiteral("SETUVAR --export fish_user_paths:/a\\x1e\\x1e/b\n"), {QStringLiteral("/a"), QStringLiteral("/b")}},
      {QStringLiteral("SETUVAR fish_user_paths:\\x2fopt\\x2Fbin"), {QStringLiteral("/opt/bin")}},
      {QStringLiteral("SETUVAR fish_user_paths:/a\\xzz"), {QStringLiteral("/a\\xzz")}},
      {QStringLiteral("SETUVAR fish_user_paths:/a\\x4"), {QStringLiteral("/a\\x4")}},
      {QStringLiteral("SETUVAR other:/a\nSETUVAR fish_user_paths:/b\nSETUVAR fish_user_paths:/c"), {QStringLiteral("/b")}},
      {QStringLiteral("SETUVAR fish_greeting:"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineToolInstaller::fishUserPaths(c.text), c.paths) << qPrintable(c.text);
}

TEST(PathSpellings, NamesAFolderUnderTheHomeFourWays) {
  EXPECT_EQ(CommandLineToolInstaller::pathSpellings(QStringLiteral("/home/ana/.local/bin"), QStringLiteral("/home/ana")),
            (QSet<QString>{QStringLiteral("/home/ana/.local/bin"), QStringLiteral("~/.local/bin"),
                           QStringLiteral("$HOME/.local/bin"), QStringLiteral("${HOME}/.local/bin")}));
  // A folder outside the home has no short form, so the set holds the absolute path alone.
  EXPECT_EQ(CommandLineToolInstaller::pathSpellings(QStringLiteral("/usr/local/bin"), QStringLiteral("/home/ana")),
            QSet<QString>{QStringLiteral("/usr/local/bin")});
}

}  // namespace
}  // namespace pellumar::app
