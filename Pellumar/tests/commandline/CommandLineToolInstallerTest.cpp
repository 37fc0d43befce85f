/*
 * Builds small made-up disks with ToolCopies, puts links or programs at the two link paths, and
 * checks what CommandLineToolInstaller reports, installs and removes there. Two tables cover
 * status(): one for what each link leads to, one for a program lying at the link path itself. The
 * single tests after them cover install() and uninstall(). The disk is set up first, then the
 * installer is asked, then the disk is looked at again. The recorded runner calls tell whether a
 * step went through the administrator or was done directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "ToolCopies.h"
#include "flow/commandline/CommandLineToolInstaller.h"

namespace pellumar::app {
namespace {

using Location = CommandLineToolInstaller::Location;
using Status = CommandLineToolInstaller::Status;
using InstallError = CommandLineToolInstaller::InstallError;
using Outcome = platform::PrivilegedRunner::Outcome;
using testing::ToolCopies;

// What lies at a link path before the status is read.
enum class Entry { nothing, thisCopy, thisCopyRelative, thisCopyThroughDots, otherCopy, foreign, plainFile, dangling };

// A failed ASSERT in here leaves only this function: the failure is recorded, but the calling test
// goes on with its next line.
void put(ToolCopies& copies, Entry entry, const QString& at) {
  switch (entry) {
    case Entry::nothing:
      return;
    case Entry::thisCopy:
      ASSERT_TRUE(ToolCopies::link(copies.thisTool(), at));
      return;
    case Entry::thisCopyRelative:
      // A relative target is resolved from the folder of the link, not from the working directory,
      // so it is computed from there. A link in usr/local/bin to a program in opt/pellumar/bin
      // gets ../../../opt/pellumar/bin/pellumar.
      ASSERT_TRUE(ToolCopies::link(QDir(QFileInfo(at).path()).relativeFilePath(copies.thisTool()), at));
      return;
    case Entry::thisCopyThroughDots:
      // Leads to the same file by another spelling, so comparing the path texts alone would miss
      // it. This needs thisBin to end in a folder called bin, since the path leaves that folder
      // and enters it again by name.
      ASSERT_TRUE(ToolCopies::link(copies.thisBin + QStringLiteral("/../bin/./pellumar"), at));
      return;
    case Entry::otherCopy:
      ASSERT_TRUE(ToolCopies::link(copies.otherTool(), at));
      return;
    case Entry::foreign:
      // The target has the right file name, but no Pellumar application lies beside it, so the
      // name alone must not make it ours.
      ASSERT_TRUE(ToolCopies::link(copies.foreignBin + QStringLiteral("/pellumar"), at));
      return;
    case Entry::plainFile:
      ToolCopies::program(at);
      return;
    case Entry::dangling:
      // A copy deleted since: its folder and marker are gone with it.
      ASSERT_TRUE(ToolCopies::link(copies.path(QStringLiteral("opt/pellumar-old/bin/pellumar")), at));
      return;
  }
}

// One row of the status table. The name becomes part of the test's name, so it may hold only
// letters and digits and must differ from the other rows.
struct StatusCase {
  const char* name;
  Entry system;
  Entry user;
  // Status::Kind, and where the link is (empty: no location).
  Status::Kind kind;
  std::optional<Location> location;
};

class StatusPrecedence : public ::testing::TestWithParam<StatusCase> {};

// Sets up both folders before the status is read, then compares the kind, the location and the
// link path in one go.
TEST_P(StatusPrecedence, FollowsTheLinksInBothFolders) {
  const StatusCase& c = GetParam();
  ToolCopies copies;
  put(copies, c.system, copies.systemLink());
  put(copies, c.user, copies.userLink());
  // The link stays empty unless one of the next two lines fills it, which is what notInstalled
  // expects.
  Status expected{c.kind, c.location, {}};
  // The link path follows from the location, so the rows need not repeat it.
  // "anotherCopyBeatsAConflict" has Location::user and so expects userLink(), although something
  // lies at the system link too.
  if (c.location) expected.link = *c.location == Location::system ? copies.systemLink() : copies.userLink();
  // A conflict has no location but still names the path that is taken. That is the system link,
  // because the conflict rows all have their obstacle in the system folder.
  if (c.kind == Status::Kind::conflict) expected.link = copies.systemLink();
  EXPECT_EQ(copies.installer().status(), expected);
}

// The rows fix an order: a link to this copy in either folder comes first, then a link to another
// copy, then a conflict. When both folders hold this copy, the system one is reported. What blocks
// the user's path is not reported: it reads as notInstalled, and only install() for that location
// refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusPrecedence,
    ::testing::Values(
        StatusCase{"nothing", Entry::nothing, Entry::nothing, Status::Kind::notInstalled, std::nullopt},
        StatusCase{"forTheUser", Entry::nothing, Entry::thisCopy, Status::Kind::installed, Location::user},
        StatusCase{"systemWide", Entry::thisCopy, Entry::nothing, Status::Kind::installed, Location::system},
        StatusCase{"bothSystemFirst", Entry::thisCopy, Entry::thisCopy, Status::Kind::installed, Location::system},
        StatusCase{"thisCopyBeatsAnother", Entry::otherCopy, Entry::thisCopy, Status::Kind::installed, Location::user},
        StatusCase{"relativeLink", Entry::thisCopyRelative, Entry::nothing, Status::Kind::installed, Location::system},
        StatusCase{"linkThroughDots", Entry::nothing, Entry::thisCopyThroughDots, Status::Kind::installed, Location::user},
        StatusCase{"anotherCopy", Entry::otherCopy, Entry::nothing, Status::Kind::otherCopy, Location::system},
        StatusCase{"anotherCopyForTheUser", Entry::nothing, Entry::otherCopy, Status::Kind::otherCopy, Location::user},
        StatusCase{"anotherCopyBeatsAConflict", Entry::foreign, Entry::otherCopy, Status::Kind::otherCopy, Location::user},
        StatusCase{"foreignLink", Entry::foreign, Entry::nothing, Status::Kind::conflict, std::nullopt},
        StatusCase{"foreignFile", Entry::plainFile, Entry::nothing, Status::Kind::conflict, std::nullopt},
        StatusCase{"danglingLink", Entry::dangling, Entry::nothing, Status::Kind::conflict, std::nullopt},
        StatusCase{"foreignFileOfTheUserUnreported", Entry::nothing, Entry::plainFile, Status::Kind::notInstalled,
                   std::nullopt},
        StatusCase{"danglingLinkOfTheUserUnreported", Entry::nothing, Entry::dangling, Status::Kind::notInstalled,
                   std::nullopt}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The link path itself holds a program: ours only when it is the very file this copy runs.
enum class AtLinkPath { thisProgram, hardLinkToThisProgram, copyOfThisProgram, anotherInstallation };

// One row for a program at the link path. The expected location also decides which of the two link
// paths the test looks at.
struct ProgramAtLinkPathCase {
  const char* name;
  // Where this copy is, below the made-up disk's root.
  const char* thisCopy;
  AtLinkPath atSystemLink;
  Status::Kind kind;
  std::optional<Location> location;
};

class ProgramAtTheLinkPath : public ::testing::TestWithParam<ProgramAtLinkPathCase> {};

// Checks the status first, then runs uninstall and install on the same disk and compares the
// file's bytes from before and after.
TEST_P(ProgramAtTheLinkPath, IsInstalledOnlyWhenItIsThisCopysOwnFile) {
  const ProgramAtLinkPathCase& c = GetParam();
  ToolCopies copies{QString::fromUtf8(c.thisCopy)};
  switch (c.atSystemLink) {
    // Nothing to add: this copy's folder is itself one of the two link folders, so its program
    // already lies at the link path.
    case AtLinkPath::thisProgram:
      break;
    case AtLinkPath::hardLinkToThisProgram:
      // The POSIX call makes a hard link, where QFile::link would make a symbolic one. Both names
      // then stand for one file, so this counts as installed although the paths differ. It returns
      // 0 on success and needs both paths on one file system.
      ASSERT_EQ(::link(QFile::encodeName(copies.thisTool()).constData(), QFile::encodeName(copies.systemLink()).constData()), 0);
      break;
    case AtLinkPath::copyOfThisProgram:
      // The same bytes in a file of its own. It must read as a conflict, so equal content is not
      // enough to be this copy's program.
      ASSERT_TRUE(QFile::copy(copies.thisTool(), copies.systemLink()));
      break;
    case AtLinkPath::anotherInstallation:
      // A program beside an application of the same name proves nothing when it is no link.
      ToolCopies::program(copies.systemLink());
      // With this marker the folder looks like a real installation. A symbolic link to such a
      // program would read as otherCopy; the program itself at the link path reads as a conflict.
      ToolCopies::program(copies.system + QStringLiteral("/Pellumar"));
      break;
  }
  const Status status = copies.installer().status();
  EXPECT_EQ(status.kind, c.kind);
  EXPECT_EQ(status.location, c.location);
  // An empty location is unequal to Location::user, so the conflict rows fall to the system link,
  // where their program was put.
  const QString expectedLink = c.location == Location::user ? copies.userLink() : copies.systemLink();
  EXPECT_EQ(status.link, expectedLink);
  // What is there is a program, not a link of ours: neither step takes it away or replaces it.
  const QByteArray before = [&] {
    QFile file(expectedLink);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  // Conflict rows have no location to act on, so both steps are aimed at the system folder, where
  // the obstacle lies.
  const Location location = c.location.value_or(Location::system);
  (void)copies.installer().uninstall(location);
  // Runs after the uninstall on purpose: had that taken the program away, the path would be free
  // and this install would succeed. The checks below therefore cover both steps.
  EXPECT_FALSE(copies.installer().install(location));
  EXPECT_FALSE(QFileInfo(expectedLink).isSymLink());
  QFile after(expectedLink);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  // The refusal has to come before the administrator is asked, for the system location as well.
  EXPECT_TRUE(copies.runner->calls.empty());
}

// In the first two rows the copy lives in a link folder itself, so program path and link path are
// one. In the others it lives in opt/pellumar/bin and something else is placed at the system link.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramAtTheLinkPath,
    ::testing::Values(
        ProgramAtLinkPathCase{"installedWithTheSystemPrefix", "usr/local/bin", AtLinkPath::thisProgram,
                              Status::Kind::installed, Location::system},
        ProgramAtLinkPathCase{"installedWithTheUsersPrefix", "home/ana/.local/bin", AtLinkPath::thisProgram,
                              Status::Kind::installed, Location::user},
        ProgramAtLinkPathCase{"hardLinkToThisProgram", "opt/pellumar/bin", AtLinkPath::hardLinkToThisProgram,
                              Status::Kind::installed, Location::system},
        ProgramAtLinkPathCase{"copyOfThisProgram", "opt/pellumar/bin", AtLinkPath::copyOfThisProgram,
                              Status::Kind::conflict, std::nullopt},
        ProgramAtLinkPathCase{"anotherInstallation", "opt/pellumar/bin", AtLinkPath::anotherInstallation,
                              Status::Kind::conflict, std::nullopt}),
    [](const ::testing::TestParamInfo<ProgramAtLinkPathCase>& info) { return std::string(info.param.name); });

TEST(CommandLineToolInstaller, ACopyWithoutTheProgramIsUnavailableAndInstallsNothing) {
  ToolCopies copies;
  ASSERT_TRUE(QFile::remove(copies.thisTool()));
  // With the program present this link would read as otherCopy. It is here to show that the
  // missing program decides before the links do.
  ASSERT_TRUE(ToolCopies::link(copies.otherTool(), copies.userLink()));
  EXPECT_EQ(copies.installer().status(), Status::unavailable());
  const auto installed = copies.installer().install(Location::system);
  // Ends the test on an unexpected success, so that error() is read only from a failure.
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), InstallError::unavailable());
  EXPECT_EQ(installed.error().errorDescription(), QStringLiteral("This copy of Pellumar does not include the command-line tool."));
  EXPECT_TRUE(copies.runner->calls.empty());
}

TEST(CommandLineToolInstaller, AProgramIsOursOnlyBesideAPellumarApplication) {
  ToolCopies copies;
  EXPECT_TRUE(CommandLineToolInstaller::isPellumarTool(copies.thisTool()));
  // The dot in the path must not matter: the question is about the file, not about how its path is
  // written.
  EXPECT_TRUE(CommandLineToolInstaller::isPellumarTool(copies.thisBin + QStringLiteral("/./pellumar")));
  // The marker named, not the program.
  EXPECT_FALSE(CommandLineToolInstaller::isPellumarTool(copies.thisBin + QStringLiteral("/Pellumar")));
  // The file name is right, but the marker beside it is missing.
  EXPECT_FALSE(CommandLineToolInstaller::isPellumarTool(copies.foreignBin + QStringLiteral("/pellumar")));
  // A folder named like an application proves nothing.
  const QString lookalike = copies.path(QStringLiteral("opt/Pellumar.app/bin"));
  ToolCopies::program(lookalike + QStringLiteral("/pellumar"));
  EXPECT_FALSE(CommandLineToolInstaller::isPellumarTool(lookalike + QStringLiteral("/pellumar")));
}

TEST(CommandLineToolInstaller, InstallsForTheUserDirectlyReplacingAnotherCopysLink) {
  ToolCopies copies;
  ASSERT_TRUE(copies.installer().install(Location::user));
  // symLinkTarget() gives the absolute path of the target, so it can be compared with thisTool()
  // directly.
  EXPECT_EQ(QFile::symLinkTarget(copies.userLink()), copies.thisTool());
  EXPECT_EQ(copies.installer().status(), Status::installed(Location::user, copies.userLink()));

  // A second disk, so that the replacement starts from another copy's link and not from the one
  // just installed.
  ToolCopies again;
  ASSERT_TRUE(ToolCopies::link(again.otherTool(), again.userLink()));
  ASSERT_TRUE(again.installer().install(Location::user));
  EXPECT_EQ(again.installer().status(), Status::installed(Location::user, again.userLink()));
  // Nothing but the link is left in the folder.
  EXPECT_EQ(QDir(again.user).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("pellumar")});
  // Neither the first install nor the replacement in the user's folder may go through the
  // administrator.
  EXPECT_TRUE(copies.runner->calls.empty());
  EXPECT_TRUE(again.runner->calls.empty());
}

TEST(CommandLineToolInstaller, RefusesToReplaceWhatIsNotPellumars) {
  // The dangling link is refused like a foreign one: with its target gone, there is no marker left
  // to show that it was Pellumar's.
  for (const Entry entry : {Entry::plainFile, Entry::foreign, Entry::dangling}) {
    // A new disk in each round, so that one round's obstacle is not there in the next.
    ToolCopies copies;
    put(copies, entry, copies.userLink());
    // Empty for the plain file, which is no link. For that round the comparison at the end shows
    // that no link has taken the file's place.
    const QString before = QFile::symLinkTarget(copies.userLink());
    const auto installed = copies.installer().install(Location::user);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), InstallError::occupied(copies.userLink()));
    EXPECT_EQ(installed.error().errorDescription(),
              copies.userLink() + QStringLiteral(" already exists and is not Pellumar's. Remove it first, or install for your account only."));
    EXPECT_EQ(QFile::symLinkTarget(copies.userLink()), before);
  }
}

// The system folder goes through the administrator only when it cannot be written. Here it is not
// listed as unwritable, so the link is made directly.
TEST(CommandLineToolInstaller, AWritableSystemFolderNeedsNoAdministrator) {
  ToolCopies copies;
  ASSERT_TRUE(copies.installer().install(Location::system));
  EXPECT_TRUE(copies.runner->calls.empty());
  EXPECT_EQ(copies.installer().status(), Status::installed(Location::system, copies.systemLink()));
}

// Every path travels as one argument of its own, whatever it holds.
TEST(CommandLineToolInstaller, TheAdministratorStepsTakePathsWithQuotesBackslashesAndSpacesIntact) {
  ToolCopies copies(QStringLiteral("opt/Ana's \"Pellumar\" \\ copy/bin"));
  // Set before the installer is asked for, so that the installer and systemLink() below both use
  // the new folder.
  copies.system = copies.path(QStringLiteral("usr/lo cal/b'in"));
  // The parent is listed too: this folder is new on the made-up disk, so it must be neither
  // writable nor possible to create without the administrator.
  copies.files->unwritable << copies.system << copies.path(QStringLiteral("usr/lo cal"));
  ASSERT_TRUE(copies.installer().install(Location::system));
  // The folder has to exist before the link can be made in it, so mkdir comes first. In ln, -f
  // replaces what is there and -n keeps it from following an existing link to a folder and linking
  // inside it. The -- ends the options, so a path beginning with a dash is still taken as a path.
  const std::vector<QStringList> expected{
      {QStringLiteral("/bin/mkdir"), QStringLiteral("-p"), QStringLiteral("--"), copies.system},
      {QStringLiteral("/bin/ln"), QStringLiteral("-sfn"), QStringLiteral("--"), copies.thisTool(), copies.systemLink()}};
  EXPECT_EQ(copies.runner->calls, expected);
  // The status is read from the disk, so the recorded steps must also have taken effect there.
  EXPECT_EQ(copies.installer().status(), Status::installed(Location::system, copies.systemLink()));

  ASSERT_TRUE(copies.installer().uninstall(Location::system));
  EXPECT_EQ(copies.runner->calls.back(),
            (QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("--"), copies.systemLink()}));
  // exists() follows links. The program itself is still there, so false means that the link is
  // gone, not that its target is.
  EXPECT_FALSE(QFileInfo::exists(copies.systemLink()));
}

// Shows how a runner outcome turns into an error and into the text the user reads.
TEST(CommandLineToolInstaller, TheAdministratorStepsOutcomesBecomeInstallErrors) {
  struct Case {
    Outcome outcome;
    InstallError error;
    QString description;
  };
  // A cancelled step drops the runner's message, and one that never started replaces it with a
  // fixed sentence. A failed step passes its message on word for word, or gives a general sentence
  // when the message is empty.
  const std::vector<Case> cases{
      {{Outcome::Kind::cancelled, QStringLiteral("Error executing command as another user: Request dismissed")},
       InstallError::cancelled(), QStringLiteral("Installation was cancelled.")},
      {{Outcome::Kind::notStarted, QStringLiteral("No such file or directory")},
       InstallError::failed(QStringLiteral("Pellumar could not prepare the installer.")),
       QStringLiteral("Pellumar could not prepare the installer.")},
      {{Outcome::Kind::failed, QString()},
       InstallError::failed(QStringLiteral("The command-line tool could not be installed.")),
       QStringLiteral("The command-line tool could not be installed.")},
      {{Outcome::Kind::failed, QStringLiteral("/bin/ln: failed to create symbolic link: Read-only file system")},
       InstallError::failed(QStringLiteral("/bin/ln: failed to create symbolic link: Read-only file system")),
       QStringLiteral("/bin/ln: failed to create symbolic link: Read-only file system")},
  };
  for (const Case& c : cases) {
    ToolCopies copies;
    // Without this the install would be done directly and the runner's outcome would never come
    // into play.
    copies.files->unwritable << copies.system;
    copies.runner->outcome = c.outcome;
    const auto installed = copies.installer().install(Location::system);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), c.error);
    EXPECT_EQ(installed.error().errorDescription(), c.description);
  }
}

TEST(CommandLineToolInstaller, UninstallLeavesWhatIsNotPellumarsAlone) {
  ToolCopies copies;
  // The user's link path holds a plain file. The uninstall succeeds with nothing to do, and the
  // file stays.
  ToolCopies::program(copies.userLink());
  EXPECT_TRUE(copies.installer().uninstall(Location::user));
  EXPECT_TRUE(QFileInfo::exists(copies.userLink()));

  // The system link path holds a link to a foreign program. This time the uninstall fails and
  // names the path, and again the link stays.
  ASSERT_TRUE(ToolCopies::link(copies.foreignBin + QStringLiteral("/pellumar"), copies.systemLink()));
  const auto removed = copies.installer().uninstall(Location::system);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), InstallError::occupied(copies.systemLink()));
  EXPECT_FALSE(QFile::symLinkTarget(copies.systemLink()).isEmpty());
  EXPECT_TRUE(copies.runner->calls.empty());
}

// The user's own folder is the user's: removing a link there never asks for the administrator.
TEST(CommandLineToolInstaller, RemovingTheUsersOwnLinkNeverAsksForTheAdministrator) {
  ToolCopies copies;
  ASSERT_TRUE(ToolCopies::link(copies.thisTool(), copies.userLink()));
  // For a system install such an entry leads to the administrator. Here the link is still removed
  // directly.
  copies.files->unwritable << copies.user;
  EXPECT_TRUE(copies.installer().uninstall(Location::user));
  EXPECT_TRUE(copies.runner->calls.empty());
  EXPECT_FALSE(QFileInfo(copies.userLink()).isSymLink());
}

// The new link is made beside the old one and renamed over it: a link that cannot be made leaves
// the old one in place, and the command keeps working.
TEST(CommandLineToolInstaller, AReplacementThatFailsKeepsTheOldLink) {
  ToolCopies copies;
  ASSERT_TRUE(ToolCopies::link(copies.otherTool(), copies.userLink()));
  // Set after the old link is in place, so only the installer's own attempt to make a link fails.
  copies.files->failsSymlinks = true;
  const auto installed = copies.installer().install(Location::user);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().kind, InstallError::Kind::fileSystem);
  EXPECT_EQ(QFile::symLinkTarget(copies.userLink()), copies.otherTool());
  // Hidden and System make the listing include dot files and broken links, so a half-made link
  // left beside the old one would show up.
  EXPECT_EQ(QDir(copies.user).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("pellumar")});
}

}  // namespace
}  // namespace pellumar::app
