/*
 * Drives the settings window's command-line tool section inside a whole launched application whose
 * desktop is replaced by fakes. One helper builds that desktop around an installer; each test
 * hands the result to the application, launches it, finds the section through the settings window
 * and triggers its actions. Actions finish later, so the tests wait on a condition before they
 * look at the links on disk. The first test follows a link for the account from install to
 * uninstall, the second quits while the administrator's route is still waiting for an answer.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "pellumar/platform/time/BootTimeClock.h"
#include "engine/support/NoModelEngines.h"
#include "flow/commandline/CommandLineToolSection.h"
#include "commandline/ToolCopies.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "pellumar/testing/fixtures/StandInPkexec.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

// The application's edge, made up: no model, no sound card, a clipboard of its own (`clipboard`
// is set to it) and the command-line tool's installer the test gives.
PellumarApplication::Platform madeUpDesktop(CommandLineToolInstaller installer,
                                            pellumar::testing::FakePasteboard*& clipboard) {
  PellumarApplication::Platform platform;
  platform.standardStore = std::make_shared<InMemorySettingsStore>();
  platform.identityDefaults = std::make_shared<InMemorySettingsStore>();
  platform.recorder = std::make_unique<testing::ScriptedDictationRecorder>();
  platform.hotKeys = std::make_shared<platform::FakeGlobalHotKeys>();
  // The engines are built from the identity settings, so that store has to be assigned before this
  // line.
  platform.engines = testing::noModelEngines(platform.identityDefaults);
  auto pasteboard = std::make_unique<pellumar::testing::FakePasteboard>();
  // The plain pointer is taken before the unique_ptr is moved into the backends. Moving hands over
  // ownership but leaves the object where it is, so `own` and the caller's `clipboard` keep
  // pointing at the fake the text target uses. Neither owns it: they are good only while that text
  // target lives.
  pellumar::testing::FakePasteboard* own = pasteboard.get();
  clipboard = own;
  DesktopTextTarget::Backends backends{
      std::move(pasteboard), nullptr, std::make_unique<pellumar::testing::FakeKeyboardSynth>(),
      std::make_unique<pellumar::testing::FakeAccessibility>(), std::make_unique<pellumar::testing::FakeTargetWindow>(),
      std::make_unique<pellumar::testing::FakeKeyboardSynth>()};
  // Both reader factories, here and on the platform, capture the same fake, so copied text is read
  // from the clipboard the application writes to.
  backends.makeCopiedTextReader = [own] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(*own); };
  platform.textTarget = std::make_unique<DesktopTextTarget>(std::move(backends));
  platform.makeCopiedTextReader = [own] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(*own); };
  platform.commandLineTool = std::move(installer);
  // No folder ever counts as being on the PATH, which is what lets the first test wait for the
  // section's path hint after an install.
  platform.commandLineToolPathCheck = [](const QString&) { return false; };
  platform.makeUpdater = platform::makeUnavailableApplicationUpdater;
  platform.textModelClock = [] { return std::make_shared<platform::BootTimeClock>(); };
  pellumar::testing::setInert(platform.chooseSaveLocation, platform.makeTextModelRunner, platform.tensorSummaries,
                              platform.loadWordChecker);
  return platform;
}

// The application as it runs, with a made-up disk for the command-line tool's links and an
// administrator who is never asked: the settings window carries the Transcribe page's section,
// which installs for the account, copies through the application's clipboard, and removes the
// link again.
TEST(CommandLineToolSectionAssembled, TheSettingsWindowsSectionInstallsCopiesAndUninstalls) {
  testing::ToolCopies copies;
  pellumar::testing::FakePasteboard* pasteboard = nullptr;
  PellumarApplication::Platform platform = madeUpDesktop(copies.installer(), pasteboard);
  // The pointer is null until madeUpDesktop has filled it, so the reference can only be bound
  // after that call.
  pellumar::testing::FakePasteboard& clipboard = *pasteboard;

  PellumarApplication application(std::move(platform));
  application.launch();
  ASSERT_NE(application.settingsWindow(), nullptr);
  auto* section = qobject_cast<CommandLineToolSection*>(application.settingsWindow()->root().commandLineTool());
  ASSERT_NE(section, nullptr);

  section->refresh();
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::notInstalled());
  section->trigger(CommandLineToolSection::installForUserAction);
  ASSERT_TRUE(waitUntil([&] { return !section->isWorking(); }, 10'000));
  // The link itself is checked as well as the status, so a section that merely reports success
  // does not pass.
  EXPECT_EQ(QFileInfo(copies.userLink()).symLinkTarget(), copies.thisTool());
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::installed(CommandLineToolInstaller::Location::user,
                                                                            copies.userLink()));
  // The hint gets its own wait: the end of the install does not promise that the PATH answer is
  // already shown.
  ASSERT_TRUE(waitUntil([&] { return section->showsPathHint(); }, 10'000));

  section->copy(section->pathLine());
  // The line is copied with $HOME and $PATH unexpanded, for the user's shell to fill in.
  EXPECT_EQ(clipboard.text(), QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\""));

  section->trigger(CommandLineToolSection::uninstallAction);
  ASSERT_TRUE(waitUntil([&] { return !section->isWorking(); }, 10'000));
  EXPECT_FALSE(QFileInfo(copies.userLink()).isSymLink());
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::notInstalled());
  // Installing and removing the account's link must both get by without the administrator's
  // runner, so its record stays empty through the whole test.
  EXPECT_TRUE(copies.runner->calls.empty());
}

// Quitting while polkit's password dialog for the system's link is up: the quit's clean-up and
// the application's end that follows it (main's return) finish without the user's answer, pkexec
// is ended as a dismissal would end it, and nothing is installed.
TEST(CommandLineToolSectionAssembled, QuittingWhileThePasswordDialogIsUpQuits) {
  pellumar::testing::StandInPkexec pkexec(pellumar::testing::StandInPkexec::Answer::waits);
  testing::ToolCopies copies;
  // An unwritable system folder is what sends the install through pkexec instead of writing the
  // link directly.
  copies.files->unwritable << copies.system;
  pellumar::testing::FakePasteboard* clipboard = nullptr;
  // The installer is put together by hand to take the platform's real pkexec runner in place of
  // the one ToolCopies records calls with; the process handling at quit is what is under test.
  auto application = std::make_unique<PellumarApplication>(madeUpDesktop(
      CommandLineToolInstaller(copies.thisBin, copies.system, copies.user, copies.files,
                               std::shared_ptr(platform::createPkexecRunner())),
      clipboard));
  application->launch();
  ASSERT_NE(application->settingsWindow(), nullptr);
  auto* section = qobject_cast<CommandLineToolSection*>(application->settingsWindow()->root().commandLineTool());
  ASSERT_NE(section, nullptr);
  section->trigger(CommandLineToolSection::installAction);
  // Quitting before the process exists would test nothing, and the later check dereferences this
  // process id.
  ASSERT_TRUE(waitUntil([&] { return pkexec.processId().has_value(); }, 10'000)) << "pkexec never came up";

  application->quit();
  ASSERT_TRUE(waitUntil([&] { return application->termination().hasFinished(); }, 60'000));
  // Destroying the application stands for main's return, so it comes before the checks below;
  // `section` dangles from here on.
  application.reset();
  EXPECT_FALSE(pkexec.ranOut()) << "the application's end waited for the password dialog";
  EXPECT_TRUE(pellumar::testing::StandInPkexec::gone(*pkexec.processId()));
  EXPECT_FALSE(QFileInfo(copies.systemLink()).isSymLink());
}

}  // namespace
}  // namespace pellumar::app
