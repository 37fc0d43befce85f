/*
 * Drives CommandLineToolSection over the made-up disks of ToolCopies and checks what it shows:
 * subtitle, controls, note, error, the offer to install for the account only, and the PATH hint.
 * refresh() reads the state from the disk, and trigger() starts an operation that ends later, so
 * the tests wait for isWorking() to turn false before they read a result. The PATH check waits on
 * a promise that the test fulfils. The last tests cover ending the section or its operations while
 * an administrator step is still waiting.
 */
#include <gtest/gtest.h>

#include <QVariantMap>
#include <atomic>
#include <future>

#include "ToolCopies.h"
#include "flow/commandline/CommandLineToolSection.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fixtures/StandInPkexec.h"

namespace pellumar::app {
namespace {

using Location = CommandLineToolInstaller::Location;
using Status = CommandLineToolInstaller::Status;
using Outcome = platform::PrivilegedRunner::Outcome;
using pellumar::testing::waitUntil;
using testing::ToolCopies;

// The longest a wait may take, 10 seconds, before the test counts it as failed.
constexpr int waitMs = 10'000;

// The section over a made-up disk, with a PATH check whose answer the test gives.
class CommandLineToolSectionTest : public ::testing::Test {
 protected:
  // Called by each test itself rather than in SetUp, so that links, runner outcome and PATH answer
  // can be in place before the section exists. The check given to the section blocks its thread in
  // get() until the promise has a value.
  void make() {
    section = std::make_unique<CommandLineToolSection>(copies.installer(), &pasteboard, [this](const QString& folder) {
      ++pathChecks;
      checkedFolder = folder;
      return pathAnswer.get();
    });
  }

  // Each control as "text/style or badge kind/action".
  QStringList controls() const {
    // A badge gives two parts and a button three: "Installed/success" against
    // "Install/primary/install". The order of the list is the order of the controls, and the tests
    // compare that too.
    QStringList out;
    for (const QVariant& control : section->controls()) {
      // Reading a key that a const map lacks gives an empty value, so a control without a style
      // would show as "Install//install" and fail the comparison.
      const QVariantMap map = control.toMap();
      out << (map[QStringLiteral("kind")] == QStringLiteral("badge")
                  ? QStringLiteral("%1/%2").arg(map[QStringLiteral("text")].toString(), map[QStringLiteral("badgeKind")].toString())
                  : QStringLiteral("%1/%2/%3").arg(map[QStringLiteral("text")].toString(), map[QStringLiteral("style")].toString(),
                                                   map[QStringLiteral("action")].toString()));
    }
    return out;
  }

  // A check still waiting for its answer gets one, so that the section's threads can end.
  void TearDown() override {
    // A promise takes only one value, and a second set_value() throws. That is expected here when
    // the test has already answered, so the exception is dropped. Without an answer, a check
    // blocked in get() would keep the section's end waiting for its thread.
    try {
      pathPromise.set_value(true);
    } catch (const std::future_error&) {
    }
  }

  // Covers installing, updating and uninstalling. The PATH check is waited for separately, through
  // userDirectoryOnPath().
  bool settled() { return waitUntil([&] { return !section->isWorking(); }, waitMs); }

  // An install into the system folder through the real pkexec runner, left at the stand-in's
  // password dialog.
  bool installUpToThePasswordDialog(const pellumar::testing::StandInPkexec& pkexec) {
    // Makes the system folder need the administrator, which is what brings pkexec in.
    copies.files->unwritable << copies.system;
    // Built here and not by make(), because it needs the real runner in place of the recording
    // one. Its PATH check answers at once, so the promise plays no part.
    section = std::make_unique<CommandLineToolSection>(
        CommandLineToolInstaller(copies.thisBin, copies.system, copies.user, copies.files,
                                 std::shared_ptr(platform::createPkexecRunner())),
        &pasteboard, [](const QString&) { return true; });
    section->trigger(CommandLineToolSection::installAction);
    return waitUntil([&] { return pkexec.processId().has_value(); }, waitMs);
  }

  ToolCopies copies;
  pellumar::testing::FakePasteboard pasteboard;
  std::promise<bool> pathPromise;
  // Made from pathPromise and so declared after it. It is a shared future because get() may then
  // be called more than once, should the check run again.
  std::shared_future<bool> pathAnswer = pathPromise.get_future().share();
  // Atomic because the section's thread counts up while the test's thread reads.
  std::atomic<int> pathChecks = 0;
  QString checkedFolder;
  // Declared last and so destroyed first: the section's threads end while the disk, the pasteboard
  // and the future they use still exist.
  std::unique_ptr<CommandLineToolSection> section;
};

// No refresh() here: before the first one the section shows notInstalled without having looked at
// the disk.
TEST_F(CommandLineToolSectionTest, UntilItComesOnScreenItOffersInstall) {
  make();
  EXPECT_EQ(section->status(), Status::notInstalled());
  EXPECT_EQ(controls(), QStringList{QStringLiteral("Install/primary/install")});
  // This text names /usr/local/bin itself, not the made-up folder. Once installed, the subtitle
  // shows the actual link path instead.
  EXPECT_EQ(section->subtitle(),
            QStringLiteral("Transcribe recordings from a terminal. Installing adds the pellumar command to /usr/local/bin."));
  EXPECT_FALSE(section->offersUserInstall());
}

TEST_F(CommandLineToolSectionTest, ALinkInTheUsersFolderShowsThePathLineOnlyWhenTheCheckSaysItIsMissing) {
  ASSERT_TRUE(ToolCopies::link(copies.thisTool(), copies.userLink()));
  make();
  section->refresh();
  EXPECT_EQ(section->status(), Status::installed(Location::user, copies.userLink()));
  EXPECT_EQ(controls(), (QStringList{QStringLiteral("Installed/success"), QStringLiteral("Uninstall/secondary/uninstall")}));
  // While the check runs: no banner.
  ASSERT_TRUE(waitUntil([&] { return pathChecks == 1; }, waitMs));
  EXPECT_EQ(checkedFolder, copies.user);
  // Empty means that the answer is not known yet, which is different from false. Only a false
  // brings up the hint.
  EXPECT_EQ(section->userDirectoryOnPath(), std::nullopt);
  EXPECT_FALSE(section->showsPathHint());
  pathPromise.set_value(false);
  ASSERT_TRUE(waitUntil([&] { return section->userDirectoryOnPath().has_value(); }, waitMs));
  EXPECT_TRUE(section->showsPathHint());
  // $HOME stays unexpanded in the line, so the user's shell fills it in.
  EXPECT_EQ(section->pathLine(), QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\""));
}

TEST_F(CommandLineToolSectionTest, ALinkInTheUsersFolderOnPathShowsNoPathLine) {
  ASSERT_TRUE(ToolCopies::link(copies.thisTool(), copies.userLink()));
  // Answered before the section exists, so the check does not have to wait.
  pathPromise.set_value(true);
  make();
  section->refresh();
  // An empty optional is unequal to true, so the wait ends only on a real answer, not on one still
  // missing.
  ASSERT_TRUE(waitUntil([&] { return section->userDirectoryOnPath() == true; }, waitMs));
  EXPECT_FALSE(section->showsPathHint());
}

TEST_F(CommandLineToolSectionTest, ASystemLinkRunsNoPathCheck) {
  ASSERT_TRUE(ToolCopies::link(copies.thisTool(), copies.systemLink()));
  make();
  section->refresh();
  EXPECT_EQ(section->subtitle(), QStringLiteral("Installed at %1. Updates with Pellumar.").arg(copies.systemLink()));
  // Stays empty for a system link, as no check is started for it.
  EXPECT_EQ(section->userDirectoryOnPath(), std::nullopt);
  // Its threads have ended once it is gone: a check it had started would have run by then.
  section.reset();
  EXPECT_EQ(pathChecks.load(), 0);
}

TEST_F(CommandLineToolSectionTest, ADismissedPasswordDialogShowsTheNoteAndTheOfferButNoError) {
  copies.files->unwritable << copies.system;
  copies.runner->outcome = Outcome{Outcome::Kind::cancelled, {}};
  make();
  section->refresh();
  section->trigger(CommandLineToolSection::installAction);
  // Already true when trigger() returns. Otherwise settled() could end before the operation had
  // even begun.
  EXPECT_TRUE(section->isWorking());
  ASSERT_TRUE(settled());
  // A dismissed dialog is the user's choice, so it brings the note and leaves the error text
  // empty. A failed step does the reverse, as the next test shows.
  EXPECT_EQ(section->errorText(), QString());
  EXPECT_EQ(section->noteText(), QStringLiteral("Installing in /usr/local/bin needs an administrator password. You can "
                                                "install for your account only instead."));
  EXPECT_TRUE(section->offersUserInstall());
  EXPECT_EQ(controls(), QStringList{QStringLiteral("Install/primary/install")});

  // Installing for the account only needs no password; the offer goes and the row says where.
  pathPromise.set_value(true);
  section->trigger(CommandLineToolSection::installForUserAction);
  // The old note goes when the new operation starts, not when it ends.
  EXPECT_EQ(section->noteText(), QString());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(section->offersUserInstall());
  EXPECT_EQ(controls(), (QStringList{QStringLiteral("Installed/success"), QStringLiteral("Uninstall/secondary/uninstall")}));
  EXPECT_EQ(section->subtitle(), QStringLiteral("Installed at %1. Updates with Pellumar.").arg(copies.userLink()));
  // The one call is from the cancelled system install. The account install added none.
  EXPECT_EQ(copies.runner->calls.size(), 1u);
}

TEST_F(CommandLineToolSectionTest, AFailedSystemInstallShowsTheErrorWithTheOffer) {
  copies.files->unwritable << copies.system;
  copies.runner->outcome = Outcome{Outcome::Kind::failed, QStringLiteral("Not authorized")};
  make();
  // Works without a refresh() before it: the install does not depend on the section having read
  // the disk.
  section->trigger(CommandLineToolSection::installAction);
  ASSERT_TRUE(settled());
  EXPECT_EQ(section->errorText(), QStringLiteral("Not authorized"));
  EXPECT_EQ(section->noteText(), QString());
  EXPECT_TRUE(section->offersUserInstall());

  // A failing install for the account (a file of another program is there) keeps the offer.
  ToolCopies::program(copies.userLink());
  section->trigger(CommandLineToolSection::installForUserAction);
  ASSERT_TRUE(settled());
  // The new failure replaces the text of the earlier one.
  EXPECT_EQ(section->errorText(), copies.userLink() + QStringLiteral(" already exists and is not Pellumar's. Remove it "
                                                                    "first, or install for your account only."));
  EXPECT_TRUE(section->offersUserInstall());
}

TEST_F(CommandLineToolSectionTest, UpdateFollowsTheFolderOfTheOtherCopysLink) {
  ASSERT_TRUE(ToolCopies::link(copies.otherTool(), copies.userLink()));
  pathPromise.set_value(true);
  make();
  section->refresh();
  // A link to another copy can be removed or taken over, so both buttons are there and no badge.
  EXPECT_EQ(controls(), (QStringList{QStringLiteral("Uninstall/secondary/uninstall"), QStringLiteral("Update/primary/update")}));
  EXPECT_EQ(section->subtitle(),
            copies.userLink() + QStringLiteral(" points to another copy of Pellumar. Update it to use this one."));
  // The action carries no folder. It goes to where the other copy's link was found, here the
  // user's folder, so no administrator is needed.
  section->trigger(CommandLineToolSection::updateAction);
  ASSERT_TRUE(settled());
  EXPECT_EQ(section->status(), Status::installed(Location::user, copies.userLink()));
  EXPECT_TRUE(copies.runner->calls.empty());

  // In the system folder it installs for all users, through the administrator.
  ToolCopies system;
  ASSERT_TRUE(ToolCopies::link(system.otherTool(), system.systemLink()));
  system.files->unwritable << system.system;
  CommandLineToolSection systemSection(system.installer(), &pasteboard, [](const QString&) { return true; });
  systemSection.refresh();
  systemSection.trigger(CommandLineToolSection::updateAction);
  // settled() looks only at the fixture's section, so this one is waited for directly.
  ASSERT_TRUE(waitUntil([&] { return !systemSection.isWorking(); }, waitMs));
  // One call and not two: the folder is already there, so the link is made without a mkdir step
  // before it.
  EXPECT_EQ(system.runner->calls.size(), 1u);
  EXPECT_EQ(systemSection.status(), Status::installed(Location::system, system.systemLink()));
}

TEST_F(CommandLineToolSectionTest, AnotherProgramsFileOffersOnlyTheAccountInstall) {
  ToolCopies::program(copies.systemLink());
  make();
  section->refresh();
  EXPECT_EQ(section->subtitle(), copies.systemLink() + QStringLiteral(" belongs to another program, so Pellumar leaves it alone."));
  // The system path is taken, so no button for it is shown. The account install moves from the
  // offer into the row itself, in the secondary style.
  EXPECT_EQ(controls(), QStringList{QStringLiteral("Install for My Account/secondary/installForUser")});
}

// Installed with the default prefix, the program is /usr/local/bin/pellumar itself: ours, and
// nothing to uninstall or replace.
TEST(CommandLineToolSectionOwnProgram, InstalledWithTheApplicationItShowsOnlyTheBadge) {
  ToolCopies copies(QStringLiteral("usr/local/bin"));
  pellumar::testing::FakePasteboard pasteboard;
  CommandLineToolSection section(copies.installer(), &pasteboard, [](const QString&) { return true; });
  section.refresh();
  EXPECT_EQ(section.subtitle(), QStringLiteral("Installed at %1. Updates with Pellumar.").arg(copies.systemLink()));
  // Asserted, not just expected, because front() on an empty list is not allowed.
  ASSERT_EQ(section.controls().size(), 1);
  const QVariantMap badge = section.controls().front().toMap();
  EXPECT_EQ(badge[QStringLiteral("kind")], QStringLiteral("badge"));
  EXPECT_EQ(badge[QStringLiteral("text")], QStringLiteral("Installed"));
  EXPECT_EQ(badge[QStringLiteral("badgeKind")], QStringLiteral("success"));
}

TEST_F(CommandLineToolSectionTest, ACopyWithoutTheProgramShowsOnlyTheBadge) {
  // Removed before the section looks, so the missing program is what refresh() finds.
  ASSERT_TRUE(QFile::remove(copies.thisTool()));
  make();
  section->refresh();
  EXPECT_EQ(section->subtitle(), QStringLiteral("Not included in this build of Pellumar."));
  EXPECT_EQ(controls(), QStringList{QStringLiteral("Unavailable/neutral")});
}

TEST_F(CommandLineToolSectionTest, WhileAnOperationRunsActionsWaitButCopyingWorks) {
  // The administrator step holds until the test lets it go.
  class HeldRunner final : public platform::PrivilegedRunner {
   public:
    Outcome run(const QStringList&, std::stop_token) override {
      // A promise gives out its future only once, so this runner can serve a single run(). It does
      // not watch the stop token, so the test has to set release before the section ends.
      release.get_future().wait();
      return {Outcome::Kind::cancelled, {}};
    }
    std::promise<void> release;
  };
  auto held = std::make_shared<HeldRunner>();
  copies.files->unwritable << copies.system;
  section = std::make_unique<CommandLineToolSection>(
      CommandLineToolInstaller(copies.thisBin, copies.system, copies.user, copies.files, held), &pasteboard,
      [](const QString&) { return true; });
  section->trigger(CommandLineToolSection::installAction);
  ASSERT_TRUE(section->isWorking());
  // Asked while the first operation is held. It is dropped, not queued: the user's folder is
  // writable, so had it run, its link would be found at the end.
  section->trigger(CommandLineToolSection::installForUserAction);
  // Copying does not go through trigger() and is not held up by the running operation.
  section->copy(section->exampleLine());
  EXPECT_EQ(pasteboard.text(), QStringLiteral("pellumar transcribe meeting.m4a"));
  EXPECT_EQ(section->copied(), section->exampleLine());
  section->copy(section->pathLine());
  // copied() follows the latest line, so the second copy replaces the first.
  EXPECT_EQ(section->copied(), section->pathLine());
  EXPECT_EQ(pasteboard.text(), QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\""));
  held->release.set_value();
  ASSERT_TRUE(settled());
  // The account install asked meanwhile never ran.
  EXPECT_FALSE(QFileInfo(copies.userLink()).isSymLink());
}

// The application quits while polkit's password dialog is up: the section's end, the quit's join
// of its thread, ends pkexec as a dismissal would and waits for no answer; nothing is installed.
TEST_F(CommandLineToolSectionTest, ItsEndWhileThePasswordDialogIsUpEndsPkexec) {
  pellumar::testing::StandInPkexec pkexec(pellumar::testing::StandInPkexec::Answer::waits);
  ASSERT_TRUE(installUpToThePasswordDialog(pkexec)) << "pkexec never came up";
  section.reset();
  EXPECT_FALSE(pkexec.ranOut()) << "the section's end waited for the password dialog";
  // The id is still known after the process has ended, which lets the test ask whether it is
  // really gone.
  EXPECT_TRUE(pellumar::testing::StandInPkexec::gone(*pkexec.processId()));
  EXPECT_FALSE(QFileInfo(copies.systemLink()).isSymLink());
}

// The quit ends the section's operations before the process may end without the section's end:
// pkexec is ended at once, and the section, still there, takes the install as cancelled.
TEST_F(CommandLineToolSectionTest, TheQuitsEndOfOperationsCancelsTheInstallWaitingForThePassword) {
  pellumar::testing::StandInPkexec pkexec(pellumar::testing::StandInPkexec::Answer::waits);
  ASSERT_TRUE(installUpToThePasswordDialog(pkexec)) << "pkexec never came up";
  // Unlike the test before, the section lives on, so its state can be read afterwards.
  section->endOperations();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(pkexec.ranOut());
  EXPECT_TRUE(pellumar::testing::StandInPkexec::gone(*pkexec.processId()));
  EXPECT_FALSE(QFileInfo(copies.systemLink()).isSymLink());
  EXPECT_EQ(section->errorText(), QString()) << "a cancelled install is no error";
  // The same result as a dismissed dialog: no error, the offer shown, nothing installed.
  EXPECT_TRUE(section->offersUserInstall());
  EXPECT_EQ(section->status(), Status::notInstalled());
}

TEST_F(CommandLineToolSectionTest, AFailingUninstallLeavesTheOfferAsItWas) {
  copies.files->unwritable << copies.system;
  copies.runner->outcome = Outcome{Outcome::Kind::cancelled, {}};
  make();
  section->trigger(CommandLineToolSection::installAction);
  ASSERT_TRUE(settled());
  // Makes sure that the offer is there to begin with, as the last check would otherwise prove
  // nothing.
  ASSERT_TRUE(section->offersUserInstall());
  // Put in place by hand, since the install was cancelled. After the refresh there is something to
  // uninstall, and the runner still answers cancelled.
  ASSERT_TRUE(ToolCopies::link(copies.thisTool(), copies.systemLink()));
  section->refresh();
  section->trigger(CommandLineToolSection::uninstallAction);
  ASSERT_TRUE(settled());
  // A cancelled uninstall shows the InstallError's own text as an error, where a cancelled install
  // shows the note.
  EXPECT_EQ(section->errorText(), QStringLiteral("Installation was cancelled."));
  EXPECT_TRUE(section->offersUserInstall());
}

}  // namespace
}  // namespace pellumar::app
