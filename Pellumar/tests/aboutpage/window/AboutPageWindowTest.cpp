// The About page in a real settings window on the X server: "Copy Report" leaves the support
// report on the desktop's clipboard as plain text, and "Check for Updates…" shows the updater's
// alert until its button is pressed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "screens/aboutpage/AboutScreen.h"
#include "screens/aboutpage/DiagnosticReport.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/XclipClipboard.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"
#include "pellumar/testing/fakes/updates/FakeApplicationUpdater.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace pellumar::app {
namespace {

using testing::findItem;

using testing::clipboardAsXclipReadsIt;

void click(QQuickWindow* window, QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// The updater the page shows, started as the launch starts it; the page is already shown.
AppUpdater::Services updaterServices(std::shared_ptr<SettingsStore> identity, platform::MakeApplicationUpdater make) {
  AppUpdater::Services services;
  services.defaults = std::move(identity);
  services.makeUpdater = std::move(make);
  pellumar::testing::setInert(services.presentAlertHost);
  return services;
}

class AboutPageWindow : public ::testing::Test {
 protected:
  QQuickWindow* show() {
    updater = std::make_unique<AppUpdater>(updaterServices(identity, makeUpdater));
    updater->start();
    updates = std::make_unique<UpdatesViewModel>(*updater, QStringLiteral("1.4.2"), QStringLiteral("412"));
    AboutScreen::Services about;
    about.version = updates->installedVersion();
    about.build = updates->installedBuild();
    about.site = QUrl(QStringLiteral("https://pellumar.example"));
    about.pasteboard = clipboard.get();
    about.report = [this] {
      DiagnosticReport::Facts facts;
      facts.version = updates->installedVersion();
      facts.build = updates->installedBuild();
      DiagnosticReport::addThisComputer(facts);
      return DiagnosticReport::make(facts, *identity);
    };
    about.releaseHistory = [] { return std::optional<QString>(); };
    pellumar::testing::setInert(about.openUrl, about.schedule);
    about.updates = updates.get();
    controller.usePrivacyPages(nullptr, nullptr, std::make_unique<AboutScreen>(std::move(about)));
    controller.show(false);
    QQuickWindow* window = controller.window();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    controller.root().select(QStringLiteral("About"));
    // The page is built when it is chosen, a little each frame, and shows once it is complete;
    // a busy machine takes a while over it.
    if (!testing::waitForSection(window, QStringLiteral("About")) ||
        !findItem(window->contentItem(), QStringLiteral("copyReport"))) {
      return nullptr;
    }
    return window;
  }

  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  // The updater of this system unless a test names another: a check says where updates come from.
  platform::MakeApplicationUpdater makeUpdater = platform::makeUnavailableApplicationUpdater;
  std::unique_ptr<AppUpdater> updater;
  std::unique_ptr<UpdatesViewModel> updates;
  std::unique_ptr<platform::Pasteboard> clipboard = platform::makePasteboard();
  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  SettingsWindowController controller{standard, notifications, pellumar::app::windowtest::inertWindowHooks()};
};

TEST_F(AboutPageWindow, CopyReportLeavesThePlainReportOnTheDesktopsClipboard) {
  PELLUMAR_REQUIRE_X11();
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) FAIL() << "xclip is missing (scripts/setup)";
  QQuickWindow* window = show();
  ASSERT_NE(window, nullptr);
  click(window, findItem(window->contentItem(), QStringLiteral("copyReport")));
  const auto pasted = clipboardAsXclipReadsIt();
  ASSERT_TRUE(pasted);
  EXPECT_TRUE(pasted->startsWith(QStringLiteral("Pellumar 1.4.2 (412)\n"))) << pasted->toStdString();
  EXPECT_TRUE(pasted->contains(QStringLiteral("\nCheck for updates automatically: on\n")));
  EXPECT_EQ(pasted->count(u'\n'), 10);
}

TEST_F(AboutPageWindow, CheckForUpdatesShowsTheUpdateErrorUntilOKIsPressed) {
  PELLUMAR_REQUIRE_X11();
  QQuickWindow* window = show();
  ASSERT_NE(window, nullptr);
  QQuickItem* check = findItem(window->contentItem(), QStringLiteral("checkForUpdates"));
  click(window, check);
  ASSERT_TRUE(QTest::qWaitFor([&] { return updater->showsAlert(); }, 30'000));
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_FALSE(check->isEnabled()) << "no second check while one runs";
  QQuickItem* message = findItem(window->contentItem(), QStringLiteral("updateAlertMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString(), QStringLiteral("Update Error!"));
  EXPECT_TRUE(findItem(window->contentItem(), QStringLiteral("updateAlertText"))
                  ->property("text").toString().startsWith(QStringLiteral("Updates are not available on this system.")));
  click(window, findItem(window->contentItem(), QStringLiteral("updateAlertButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !updater->showsAlert() && check->isEnabled(); }, 30'000));
}

TEST_F(AboutPageWindow, TheAutomaticSwitchIsStoredThroughTheUpdateModel) {
  PELLUMAR_REQUIRE_X11();
  // An updater that looks for new versions by itself.
  makeUpdater = pellumar::testing::FakeApplicationUpdater::maker(std::make_shared<pellumar::testing::FakeApplicationUpdater::Script>());
  QQuickWindow* window = show();
  ASSERT_NE(window, nullptr);
  QQuickItem* toggle = findItem(window->contentItem(), QStringLiteral("automaticUpdates"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->property("checked").toBool());
  click(window, toggle);
  EXPECT_EQ(identity->boolValue(QStringLiteral("Pellumar.updates.automatic")), false);
  EXPECT_FALSE(updates->automaticEnabled());
}

// The package manager brings new versions here: the page offers no automatic checks that would
// never run, and still says how to look for one.
TEST_F(AboutPageWindow, WithTheUpdaterOfThisSystemThereIsNoAutomaticSwitch) {
  PELLUMAR_REQUIRE_X11();
  QQuickWindow* window = show();
  ASSERT_NE(window, nullptr);
  QQuickItem* toggle = findItem(window->contentItem(), QStringLiteral("automaticUpdates"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isVisible());
  QQuickItem* check = findItem(window->contentItem(), QStringLiteral("checkForUpdates"));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isVisible());
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
