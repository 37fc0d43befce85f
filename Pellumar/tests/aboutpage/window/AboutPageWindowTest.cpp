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
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/XclipClipboard.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"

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

// The updater of this system: a check says where updates come from; the page is already shown.
AppUpdater::Services unavailableUpdater(std::shared_ptr<SettingsStore> identity) {
  AppUpdater::Services services;
  services.defaults = std::move(identity);
  services.makeUpdater = platform::makeUnavailableApplicationUpdater;
  pellumar::testing::setInert(services.presentAlertHost);
  return services;
}

class AboutPageWindow : public ::testing::Test {
 protected:
  QQuickWindow* show() {
    AboutScreen::Services about;
    about.version = updates.installedVersion();
    about.build = updates.installedBuild();
    about.site = QUrl(QStringLiteral("https://pellumar.example"));
    about.pasteboard = clipboard.get();
    about.report = [this] {
      DiagnosticReport::Facts facts;
      facts.version = updates.installedVersion();
      facts.build = updates.installedBuild();
      DiagnosticReport::addThisComputer(facts);
      return DiagnosticReport::make(facts, *identity);
    };
    about.releaseHistory = [] { return std::optional<QString>(); };
    pellumar::testing::setInert(about.openUrl, about.schedule);
    about.updates = &updates;
    controller.usePrivacyPages(nullptr, nullptr, std::make_unique<AboutScreen>(std::move(about)));
    controller.show(false);
    QQuickWindow* window = controller.window();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    controller.root().select(QStringLiteral("About"));
    // The page is built when it is chosen; a busy machine takes a while over it.
    if (!QTest::qWaitFor([&] { return findItem(window->contentItem(), QStringLiteral("copyReport")) != nullptr; }, 30'000)) {
      return nullptr;
    }
    return window;
  }

  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  AppUpdater updater{unavailableUpdater(identity)};
  UpdatesViewModel updates{updater, QStringLiteral("1.4.2"), QStringLiteral("412")};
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return updater.showsAlert(); }, 30'000));
  QTest::qWait(100);
  EXPECT_FALSE(check->isEnabled()) << "no second check while one runs";
  QQuickItem* message = findItem(window->contentItem(), QStringLiteral("updateAlertMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString(), QStringLiteral("Update Error!"));
  EXPECT_TRUE(findItem(window->contentItem(), QStringLiteral("updateAlertText"))
                  ->property("text").toString().startsWith(QStringLiteral("Updates are not available on this system.")));
  click(window, findItem(window->contentItem(), QStringLiteral("updateAlertButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !updater.showsAlert() && check->isEnabled(); }, 30'000));
}

TEST_F(AboutPageWindow, TheAutomaticSwitchIsStoredThroughTheUpdateModel) {
  PELLUMAR_REQUIRE_X11();
  QQuickWindow* window = show();
  ASSERT_NE(window, nullptr);
  QQuickItem* toggle = findItem(window->contentItem(), QStringLiteral("automaticUpdates"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->property("checked").toBool());
  click(window, toggle);
  EXPECT_EQ(identity->boolValue(QStringLiteral("Pellumar.updates.automatic")), false);
  EXPECT_FALSE(updates.automaticEnabled());
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
