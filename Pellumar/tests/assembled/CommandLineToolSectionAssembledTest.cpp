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
#include "shell/PellumarApplication.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

// The application as it runs, with a made-up disk for the command-line tool's links and an
// administrator who is never asked: the settings window carries the Transcribe page's section,
// which installs for the account, copies through the application's clipboard, and removes the
// link again.
TEST(CommandLineToolSectionAssembled, TheSettingsWindowsSectionInstallsCopiesAndUninstalls) {
  testing::ToolCopies copies;
  PellumarApplication::Platform platform;
  platform.standardStore = std::make_shared<InMemorySettingsStore>();
  platform.identityDefaults = std::make_shared<InMemorySettingsStore>();
  platform.recorder = std::make_unique<testing::ScriptedDictationRecorder>();
  platform.hotKeys = std::make_shared<platform::FakeGlobalHotKeys>();
  platform.engines = testing::noModelEngines(platform.identityDefaults);
  auto pasteboard = std::make_unique<pellumar::testing::FakePasteboard>();
  pellumar::testing::FakePasteboard& clipboard = *pasteboard;
  DesktopTextTarget::Backends backends{
      std::move(pasteboard), nullptr, std::make_unique<pellumar::testing::FakeKeyboardSynth>(),
      std::make_unique<pellumar::testing::FakeAccessibility>(), std::make_unique<pellumar::testing::FakeTargetWindow>(),
      std::make_unique<pellumar::testing::FakeKeyboardSynth>()};
  backends.makeCopiedTextReader = [&clipboard] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(clipboard); };
  platform.textTarget = std::make_unique<DesktopTextTarget>(std::move(backends));
  platform.makeCopiedTextReader = [&clipboard] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(clipboard); };
  platform.commandLineTool = copies.installer();
  platform.commandLineToolPathCheck = [](const QString&) { return false; };
  platform.makeUpdater = platform::makeUnavailableApplicationUpdater;
  platform.textModelClock = [] { return std::make_shared<platform::BootTimeClock>(); };
  pellumar::testing::setInert(platform.chooseSaveLocation, platform.makeTextModelRunner, platform.tensorSummaries,
                              platform.loadWordChecker);

  PellumarApplication application(std::move(platform));
  application.launch();
  ASSERT_NE(application.settingsWindow(), nullptr);
  auto* section = qobject_cast<CommandLineToolSection*>(application.settingsWindow()->root().commandLineTool());
  ASSERT_NE(section, nullptr);

  section->refresh();
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::notInstalled());
  section->trigger(CommandLineToolSection::installForUserAction);
  ASSERT_TRUE(waitUntil([&] { return !section->isWorking(); }, 10'000));
  EXPECT_EQ(QFileInfo(copies.userLink()).symLinkTarget(), copies.thisTool());
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::installed(CommandLineToolInstaller::Location::user,
                                                                            copies.userLink()));
  ASSERT_TRUE(waitUntil([&] { return section->showsPathHint(); }, 10'000));

  section->copy(section->pathLine());
  EXPECT_EQ(clipboard.text(), QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\""));

  section->trigger(CommandLineToolSection::uninstallAction);
  ASSERT_TRUE(waitUntil([&] { return !section->isWorking(); }, 10'000));
  EXPECT_FALSE(QFileInfo(copies.userLink()).isSymLink());
  EXPECT_EQ(section->status(), CommandLineToolInstaller::Status::notInstalled());
  EXPECT_TRUE(copies.runner->calls.empty());
}

}  // namespace
}  // namespace pellumar::app
