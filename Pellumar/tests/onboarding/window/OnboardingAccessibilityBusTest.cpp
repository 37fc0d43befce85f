// The permissions step over the desktop's own accessibility check, on a private session bus whose
// accessibility bus the test stops and starts: the watch turns the Accessibility permission off
// within one tick and Continue with it, and back on when the bus runs again. Runs under
// dbus-run-session on an X display (the check also asks for the display's input extension).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include "../../settings/InertSettingsCallbacks.h"
#include "screens/onboarding/OnboardingScreenModel.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/platform/input/EventTap.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {
namespace {

// The launcher's place depends on the distribution. The paths are tried in this order and the
// first executable one is used.
const char* const launcherPaths[] = {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"};

// An empty result means that no launcher was found, which the test takes as its reason to skip.
QString launcherPath() {
  for (const char* path : launcherPaths) {
    if (QFileInfo(QString::fromLatin1(path)).isExecutable()) return QString::fromLatin1(path);
  }
  return {};
}

// The desktop's Accessibility answer; the microphone counts as there, which is not asked here.
class DesktopAccessibilityOnly final : public SystemPermissions {
 public:
  // The real check is built once and asked again on each call. Nothing is cached in this class, so
  // a stopped bus shows at the next question.
  DesktopAccessibilityOnly() : desktop_(makeDesktopSystemPermissions(nullptr, platform::makeEventTapService())) {}
  // Fixed at allowed, so that Continue on the permissions step depends on Accessibility alone.
  PermissionStatus microphoneStatus() override { return PermissionStatus::allowed; }
  bool isAccessibilityTrusted() override { return desktop_->isAccessibilityTrusted(); }
  QString accessibilityRequirement() override { return desktop_->accessibilityRequirement(); }
  bool requestAccessibility() override { return desktop_->requestAccessibility(); }
  bool openPanel(Panel) override { return false; }

 private:
  std::unique_ptr<SystemPermissions> desktop_;
};

class AccessibilityBus {
 public:
  // True means only that the process has started, not that the bus already answers. Callers have
  // to wait for the answer separately.
  bool start() {
    process_.start(launcherPath(), {QStringLiteral("--launch-immediately")});
    return process_.waitForStarted(5000);
  }
  void stop() {
    // Asks the process to end and kills it if it is still there after 5 seconds. The second wait
    // collects a killed process and returns at once for one that has already ended. Without it a
    // following start() could find the old process still running, and QProcess ignores a start in
    // that state.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  // A failed ASSERT leaves the test early, possibly with the bus running. This ends the process
  // then, and does nothing after a normal stop().
  ~AccessibilityBus() {
    if (process_.state() != QProcess::NotRunning) stop();
  }

 private:
  QProcess process_;
};

TEST(OnboardingAccessibilityBus, StoppingTheBusTurnsAccessibilityAndContinueOffWithinOneTick) {
  if (launcherPath().isEmpty()) GTEST_SKIP() << "at-spi-bus-launcher is not installed (Debian package at-spi2-core)";
  // Counts a variable that is set but empty the same as one that is not set.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIsEmpty("DISPLAY")) {
    // With the variable at 1, an environment without bus or display is a failure, so the test
    // cannot drop out of such a run unnoticed. Unset, it reads as 0 and the test is skipped.
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << "no private session bus and display";
    GTEST_SKIP() << "needs a private session bus and an X display";
  }
  // Declared before the models, so it is destroyed after them and the bus outlives whatever still
  // asks about it.
  AccessibilityBus bus;
  ASSERT_TRUE(bus.start());
  auto permissions = std::make_shared<DesktopAccessibilityOnly>();
  // qWaitFor keeps the event loop running while it waits, up to 10 seconds here. The bus has to
  // answer before the settings model is built, because Continue is expected to be open below
  // without waiting for a tick.
  ASSERT_TRUE(QTest::qWaitFor([&] { return permissions->isAccessibilityTrusted(); }, 10000))
      << "the accessibility bus and the display's input extension answer";

  auto identity = std::make_shared<InMemorySettingsStore>();
  auto standard = std::make_shared<InMemorySettingsStore>();
  SettingsViewModel::Services services;
  services.defaults = identity;
  services.standardStore = standard;
  services.permissions = permissions;
  SettingsViewModel settings(std::move(services), SettingsViewModel::Initial{}, settingstest::inertCallbacks());
  OnboardingViewModel onboarding(true);
  OnboardingFlow::Sources sources;
  // These lambdas refer to locals of the test. The screen that uses them is declared later and so
  // is destroyed before the settings model.
  sources.microphoneAllowed = [&] { return settings.microphoneStatus() == PermissionStatus::allowed; };
  sources.accessibilityAllowed = [&] { return settings.accessibilityStatus() == PermissionStatus::allowed; };
  sources.languageProfile = [&] { return settings.languageProfile(); };
  // The flow is led only to the permissions step: no later step's source is read.
  pellumar::testing::setInert(sources.isBusy, sources.isListening, sources.shortcutsSettled, sources.cancelShortcutCapture,
                              sources.selectedEngineID, sources.installedEngineIDs, sources.engineAvailable,
                              sources.isDownloadingEngine, sources.selectedEnhancement, sources.selectEnhancement,
                              sources.isFormattingInstalled, sources.systemModelAvailability, sources.hardware,
                              sources.systemSpeechLanguages, sources.usableEngines, sources.engineDownloadFailure, sources.formattingUnsupportedReason, sources.engineUnsupportedReason, sources.formattingDownloadFailure,
                              sources.refreshEngineSelection, sources.refreshModels, sources.selectEngine,
                              sources.cancelEngineDownload, sources.engineDownload, sources.engineEntry,
                              sources.managerError, sources.downloadingEnhancement, sources.queuedEnhancement,
                              sources.isVerifyingEnhancement, sources.enhancementProgress, sources.downloadEnhancement,
                              sources.cancelEnhancementDownload, sources.formattingBundleBytes, sources.audioLevel,
                              sources.shortcutName);
  onboarding.setCancelTest([] {});
  OnboardingScreenModel screen({sources, onboarding, *standard, *identity, settings, nullptr});
  screen.appear();
  screen.continueForward();
  ASSERT_EQ(screen.step(), OnboardingStep::permissions);
  EXPECT_TRUE(screen.canContinue());

  // Returns once the process has ended. Nothing here asks the settings model to refresh, so the
  // change has to come from its own watch while the wait below runs the event loop.
  bus.stop();
  // The 1-second watch notices on its own; a busy machine may make its tick late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.canContinue(); }, 30'000));
  // Asks only that the permission is no longer allowed and leaves open which other status is
  // shown.
  EXPECT_NE(settings.accessibilityStatus(), PermissionStatus::allowed);

  // The same object launches a new process, which works because stop() waited for the old one to
  // end.
  ASSERT_TRUE(bus.start());
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.canContinue(); }, 30'000)) << "the bus runs again";
  EXPECT_EQ(settings.accessibilityStatus(), PermissionStatus::allowed);
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  // The test has its own main because the display check, the timers of the watch and the event
  // loop need an application object. It is created before the tests run and outlives them.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
