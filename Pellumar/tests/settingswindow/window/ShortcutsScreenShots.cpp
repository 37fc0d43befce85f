// Pictures of the Shortcuts screen for a look by eye: the Keyboard page at rest, a tile
// listening, a refused combination, and the first-run variants (the hold tile, the compact
// layout folded and unfolded, its banners). A test program, never installed; it fails on any
// QML warning or error.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

#include "InertWindowHooks.h"
#include "pellumar/testing/InertHooks.h"
#include "DesignSystem.h"
#include "support/ShotFolder.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/DesktopShortcutGuidance.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

// Drives the real Shortcuts QML from C++ state and saves a picture after each change of that
// state. One model feeds a settings window and then a bare first-run page; a second, set up as on
// a desktop that does not let the app watch input, feeds another pair. Fake delegates and hooks
// stand in for the system, and local flags they capture by reference steer their answers between
// pictures. State carries over from picture to picture, so the order of the steps matters. A
// window or page that fails to come up ends the run with 2; otherwise the shot folder decides the
// exit code.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

// The first-run step's embedding: the setup tiles on the page canvas.
const char* const setupPage = R"(
import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

Rectangle {
    id: page
    required property QtObject shortcuts
    property bool compact: false
    property bool progressive: false
    width: 680
    height: 560
    color: VornTokens.insights.canvas
    ShortcutsScreen {
        objectName: "screen"
        x: 24
        y: 24
        width: parent.width - 48
        model: page.shortcuts
        tiles: "setup"
        compactLayout: page.compact
        progressiveSetup: page.progressive
        availableHeight: page.compact ? page.height - 48 : 0
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Windows are closed midway while more are still to be shown, so closing the last visible one
  // must not ask the application to quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 700); };

  // The design tokens are handed a pointer to this fake, so it is declared ahead of the windows
  // that draw with them and lasts until main returns.
  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  using pellumar::app::ShortcutSettingsModel;
  bool accessibilityAllowed = true;
  ShortcutSettingsModel::Delegate delegate;
  // Any shortcut is accepted here, so a refusal in the pictures comes from the model's own checks
  // and not from a failed registration.
  delegate.applyShortcut = [](pellumar::app::ShortcutKind, const pellumar::HotKeyConfiguration&)
      -> pellumar::Status<pellumar::app::HotKeyError> { return pellumar::Done{}; };
  // Captured by reference: a later change of the flag alters what the model hears the next time it
  // asks, but the assignment itself signals nothing.
  delegate.isAccessibilityAllowed = [&accessibilityAllowed] { return accessibilityAllowed; };
  // What Allow Access answers: nothing while a panel opens, how to allow it where none can.
  QString accessibilityAnswer;
  delegate.requestAccessibilityAccess = [&accessibilityAnswer] { return accessibilityAnswer; };
  pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.shortcutCaptureChanged,
                              delegate.schedule);
  ShortcutSettingsModel::Initial initial;
  initial.holdToDictateEnabled = true;
  ShortcutSettingsModel model(initial, delegate);

  pellumar::InMemorySettingsStore store;
  pellumar::app::SettingsNotifications notifications;
  pellumar::app::SettingsWindowController controller(store, notifications, pellumar::app::windowtest::inertWindowHooks());
  // The model is attached before the window is shown, and stays owned by main.
  controller.root().setShortcuts(&model);
  controller.show(false);
  QQuickWindow* window = controller.window();
  // The window can be null, and an unexposed one may have nothing drawn yet, so both are checked
  // before the first picture.
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  notifications.postShowSettingsSection(QStringLiteral("Keyboard"));
  save(window, QStringLiteral("shortcuts-rest"));
  model.beginShortcutCapture(pellumar::app::ShortcutKind::dictation);
  save(window, QStringLiteral("shortcuts-listening"));
  // The key goes straight to the model instead of through a window event, so the result does not
  // hang on keyboard focus. It follows beginShortcutCapture, as the refusal belongs to a capture
  // in progress.
  model.keyPressed(2, 0, false);
  save(window, QStringLiteral("shortcuts-refused"));
  // A shortcut on the plus key, and a narrow window.
  model.apply({69, pellumar::HotKeyModifiers{pellumar::HotKeyModifiers::control()}, QStringLiteral("+")},
              pellumar::app::ShortcutKind::nextLanguage);
  window->resize(window->minimumSize());
  save(window, QStringLiteral("shortcuts-plus-narrow"));
  window->close();

  // The directory and its Setup.qml vanish when this object is destroyed. It has to stay in scope
  // to the end, as the second first-run view loads the same file.
  QTemporaryDir scratch;
  QFile source(scratch.filePath(QStringLiteral("Setup.qml")));
  if (!source.open(QIODevice::WriteOnly) || source.write(setupPage) < 0) return 2;
  // Closing flushes the buffered text to disk; the QML engine reads the file by name and could
  // otherwise find it incomplete.
  source.close();
  QQuickView setup;
  // The import path must be known before setSource, which resolves the page's Pellumar imports.
  pellumar::design::DesignSystem::addImportPath(*setup.engine());
  // The page declares shortcuts as a required property, so it must be supplied before loading; set
  // afterwards, creation would already have failed. The cast makes the variant hold a QObject
  // pointer, matching the property's QtObject type.
  setup.setInitialProperties({{QStringLiteral("shortcuts"), QVariant::fromValue(static_cast<QObject*>(&model))}});
  setup.setSource(QUrl::fromLocalFile(source.fileName()));
  QQuickItem* page = setup.rootObject();
  if (!page) return 2;
  setup.show();
  if (!QTest::qWaitForWindowExposed(&setup)) return 2;
  // This is the model the settings window used, so its error text is emptied to keep the earlier
  // refusal out of the first-run pictures.
  model.setShortcutError(QString());
  save(&setup, QStringLiteral("shortcuts-setup-hold"));
  model.beginHoldKeyCapture();
  save(&setup, QStringLiteral("shortcuts-setup-hold-listening"));
  // Ends the hold key capture, so the compact pictures do not show a tile still listening.
  model.cancelShortcutCapture();
  // The page's bindings react at once: availableHeight goes from 0 to 560 - 48 = 512, while the
  // width stays 680 - 48 = 632.
  page->setProperty("compact", true);
  page->setProperty("progressive", true);
  save(&setup, QStringLiteral("shortcuts-compact"));
  // Found by the objectName given in setupPage; the two must stay the same for the unfolding below
  // to take effect.
  QQuickItem* screen = page->findChild<QQuickItem*>(QStringLiteral("screen"));
  if (screen) screen->setProperty("showsAdditionalShortcuts", true);
  save(&setup, QStringLiteral("shortcuts-compact-more"));
  accessibilityAllowed = false;
  model.setHoldToDictateEnabled(true);
  save(&setup, QStringLiteral("shortcuts-compact-banners"));
  // Set before the request, because the delegate returns whatever the string holds at the moment
  // of the call.
  accessibilityAnswer = QStringLiteral("Turn on the desktop's accessibility support (the AT-SPI bus), then sign in again.");
  model.requestAccessibilityAccess();
  save(&setup, QStringLiteral("shortcuts-compact-banner-no-panel"));
  accessibilityAnswer.clear();
  model.setHoldToDictateEnabled(false);
  if (screen) screen->setProperty("showsAdditionalShortcuts", false);
  save(&setup, QStringLiteral("shortcuts-compact-hold-off"));
  setup.close();

  // A Wayland desktop: no application shortcut, hold key or mouse button; the guidance of each
  // desktop instead, on the Keyboard page and in the first-run step.
  ShortcutSettingsModel::Initial onWayland = initial;
  onWayland.desktopLetsWatchInput = false;
  onWayland.mouseTriggerEnabled = true;
  // Shares the first model's delegate, whose accessibility flag is still false from the banner
  // pictures. The copied settings also leave hold to dictate on at the start.
  ShortcutSettingsModel waylandModel(onWayland, delegate);
  bool gnomeWritten = false;
  pellumar::app::DesktopShortcutGuidance::Hooks gnomeHooks;
  gnomeHooks.canWriteGnomeShortcut = [] { return true; };
  // Echoes the command it was asked about, so the entry matches whichever one the guidance looks
  // for. Before the write it reports nothing; afterwards it reports Control, Alt and space.
  gnomeHooks.findGnomeShortcut = [&gnomeWritten](const QString& command)
      -> std::optional<pellumar::platform::DesktopCommandShortcut> {
    if (!gnomeWritten) return std::nullopt;
    return pellumar::platform::DesktopCommandShortcut{QStringLiteral("Pellumar dictation"), command,
                                                      QStringLiteral("<Control><Alt>space")};
  };
  gnomeHooks.writeGnomeShortcut = [&gnomeWritten](const pellumar::platform::DesktopCommandShortcut&) {
    gnomeWritten = true;
    // The outer optional holds a result and the inner Expected holds a path, which together mean a
    // completed, successful write.
    return std::optional<pellumar::Expected<QString, pellumar::platform::GnomeShortcutError>>(
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"));
  };
  using pellumar::app::DesktopShortcutGuidance;
  using pellumar::app::ShortcutDesktop;
  const auto guidanceFor = [&](ShortcutDesktop desktop) {
    // The dictation shortcut is read from waylandModel at this point, so the model has to exist
    // first. The hooks are common to the three guidances, and so is the gnomeWritten flag behind
    // them.
    auto guidance = std::make_unique<DesktopShortcutGuidance>(DesktopShortcutGuidance::Desktop{false, desktop},
                                                              waylandModel.shortcut(pellumar::app::ShortcutKind::dictation),
                                                              gnomeHooks);
    guidance->setShortcutsPortal(pellumar::platform::GlobalShortcutsAvailability::absent);
    return guidance;
  };
  auto gnome = guidanceFor(ShortcutDesktop::gnome);
  auto sway = guidanceFor(ShortcutDesktop::sway);
  auto kde = guidanceFor(ShortcutDesktop::kde);
  // Replaces the absent state that guidanceFor sets, leaving KDE as the one desktop here with a
  // portal.
  kde->setShortcutsPortal(pellumar::platform::GlobalShortcutsAvailability::available);

  // The model gets a plain pointer; the unique_ptr in main keeps ownership, which lets the
  // guidances be swapped back and forth below.
  waylandModel.setDesktopGuidance(gnome.get());
  pellumar::app::SettingsWindowController waylandWindow(store, notifications,
                                                        pellumar::app::windowtest::inertWindowHooks());
  waylandWindow.root().setShortcuts(&waylandModel);
  waylandWindow.show(false);
  QQuickWindow* wayland = waylandWindow.window();
  if (!wayland || !QTest::qWaitForWindowExposed(wayland)) return 2;
  wayland->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  notifications.postShowSettingsSection(QStringLiteral("Keyboard"));
  save(wayland, QStringLiteral("shortcuts-wayland-gnome"));
  // Turns gnomeWritten true through the hook, so a lookup from here on finds the entry. Nothing
  // resets it.
  gnome->writeGnomeShortcut();
  save(wayland, QStringLiteral("shortcuts-wayland-gnome-added"));
  waylandModel.setDesktopGuidance(kde.get());
  save(wayland, QStringLiteral("shortcuts-wayland-kde-portal"));
  // The desktop's portal binds the hold key too: the switch works and says whose keys they are.
  waylandModel.setDesktopHoldRoute(pellumar::app::DesktopHoldRoute::desktopShortcut);
  save(wayland, QStringLiteral("shortcuts-wayland-hold-portal"));
  waylandModel.setHoldToDictateEnabled(true);
  save(wayland, QStringLiteral("shortcuts-wayland-hold-portal-on"));
  // Switched off again so that the Sway picture does not inherit the enabled state from the portal
  // one.
  waylandModel.setHoldToDictateEnabled(false);
  waylandModel.setDesktopGuidance(sway.get());
  waylandModel.setDesktopHoldRoute(pellumar::app::DesktopHoldRoute::desktopBinding);
  save(wayland, QStringLiteral("shortcuts-wayland-hold-sway"));
  wayland->close();

  QQuickView waylandSetup;
  pellumar::design::DesignSystem::addImportPath(*waylandSetup.engine());
  waylandModel.setDesktopGuidance(sway.get());
  // Here the compact, progressive layout is in place from creation, whereas the earlier view
  // switched to it after loading.
  waylandSetup.setInitialProperties(
      {{QStringLiteral("shortcuts"), QVariant::fromValue(static_cast<QObject*>(&waylandModel))},
       {QStringLiteral("compact"), true}, {QStringLiteral("progressive"), true}});
  waylandSetup.setSource(QUrl::fromLocalFile(source.fileName()));
  if (!waylandSetup.rootObject()) return 2;
  waylandSetup.show();
  if (!QTest::qWaitForWindowExposed(&waylandSetup)) return 2;
  // The hold route is still desktopBinding, left from the last Keyboard page picture.
  save(&waylandSetup, QStringLiteral("shortcuts-setup-wayland-sway"));
  waylandModel.setDesktopGuidance(kde.get());
  waylandModel.setDesktopHoldRoute(pellumar::app::DesktopHoldRoute::desktopShortcut);
  waylandModel.setHoldToDictateEnabled(true);
  save(&waylandSetup, QStringLiteral("shortcuts-setup-wayland-hold-portal"));
  waylandModel.setHoldToDictateEnabled(false);
  // Clears the portal's route before GNOME is shown, whose guidance was built with the portal
  // absent.
  waylandModel.setDesktopHoldRoute(pellumar::app::DesktopHoldRoute::none);
  waylandModel.setDesktopGuidance(gnome.get());
  save(&waylandSetup, QStringLiteral("shortcuts-setup-wayland-gnome"));
  return shots.exitCode();
}
