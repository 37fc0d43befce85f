// Pictures of the Keyboard page's activation key, languages and links cards and of the
// Permissions page, in each of their states, for a look by eye. A test program, never installed;
// it fails on any QML warning.
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include "InertWindowHooks.h"
#include "pellumar/testing/InertHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/permissionspage/PermissionsScreen.h"
#include "settings/SettingsModelRig.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "SettingsPageItems.h"
#include "support/ShotFolder.h"

// Drives a settings window built on test doubles through one fixed run of states and saves a
// picture after each. Steps go through the shortcuts and settings models, the page's own card
// models, or a click or key sent to the window. The states build on each other: triggers,
// permissions, rotation languages and window size stay as an earlier step left them until a later
// one changes them, so moving a step can alter the pictures after it.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

using pellumar::app::testing::findItem;
using pellumar::app::testing::pageFlickable;
using pellumar::app::testing::scrollTo;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  using namespace pellumar::app;
  settingstest::Rig rig;
  rig.permissions->trusted = true;
  // French needs a model that is not installed; later only English has one, and nothing can be added.
  bool onlyEnglish = false;
  // Captured by reference, so flipping onlyEnglish later changes the answers without a new model.
  // While it is false only the code "fr" is refused; once true, every profile other than English
  // is.
  rig.canUseLanguage = [&onlyEnglish](const pellumar::LanguageProfile& profile) {
    return onlyEnglish ? profile == pellumar::LanguageProfile::english() : profile.inputLanguageCode != "fr";
  };
  SettingsViewModel& settings = rig.make();
  settings.shortcutsApplied({pellumar::HotKeyConfiguration::dictationDefault(), pellumar::HotKeyConfiguration::pasteLastDefault(),
                             pellumar::HotKeyConfiguration::editSelectionDefault(),
                             pellumar::HotKeyConfiguration::nextLanguageDefault()});
  // Differs from inertShortcutsDelegate() in one answer: access follows rig.permissions->trusted
  // instead of always being granted, so that later steps can take it away.
  ShortcutSettingsModel::Delegate delegate;
  delegate.applyShortcut = [](ShortcutKind, const pellumar::HotKeyConfiguration&) -> pellumar::Status<HotKeyError> {
    return pellumar::Done{};
  };
  delegate.isAccessibilityAllowed = [&rig] { return rig.permissions->trusted; };
  delegate.schedule = [](int, std::function<void()>) {};
  pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.shortcutCaptureChanged,
                              delegate.requestAccessibilityAccess);
  // Declared before the controller, whose root is given its address, and so destroyed after it.
  ShortcutSettingsModel shortcuts({}, delegate);
  auto pasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  std::vector<std::function<void()>> resets;

  pellumar::InMemorySettingsStore store;
  SettingsNotifications notifications;
  SettingsWindowController controller(store, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.root().setShortcuts(&shortcuts);
  DictationLinksCard::Services links;
  links.standardStore = rig.standard;
  links.pasteboard = pasteboard;
  // The work is kept in resets and never run, so nothing the links card schedules after a copy can
  // undo the copied state before its picture. The lambda refers to resets, which therefore has to
  // outlive the page.
  links.schedule = [&resets](int, std::function<void()> work) { resets.push_back(std::move(work)); };
  controller.useKeyboardAndPermissionsPages(
      std::make_unique<KeyboardScreen>(shortcuts, settings, std::move(links)),
      std::make_unique<PermissionsScreen>(settings));
  controller.show(false);
  QQuickWindow* window = controller.window();
  // Without an exposed window there is nothing to picture, so the run ends here with 2, apart from
  // the exit code that shots gives at the end.
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  // Scrolls to the top first, so that a picture's position does not depend on the one before, then
  // to the named item; an empty name stays at the top. The flickable is looked up on each call
  // because the selected page changes.
  const auto save = [&](const QString& name, const QString& scrolledTo) {
    shots.letPass(150);
    if (QQuickItem* flickable = pageFlickable(window)) flickable->setProperty("contentY", 0);
    if (!scrolledTo.isEmpty()) scrollTo(window, scrolledTo);
    return shots.save(window, name, 500);
  };
  // Emits the item's clicked signal by name, with no pointer event. An item that is not found is
  // passed over without a failure.
  const auto openPicker = [&](const QString& name) {
    if (QQuickItem* picker = findItem(window->contentItem(), name)) QMetaObject::invokeMethod(picker, "clicked");
  };

  controller.root().select(QStringLiteral("Keyboard"));
  save(QStringLiteral("keyboard-top"), QStringLiteral("activationKeyCard"));
  shortcuts.setHoldToDictateEnabled(true);
  shortcuts.setMouseTriggerEnabled(true);
  save(QStringLiteral("keyboard-activation-on"), QStringLiteral("activationKeyCard"));
  openPicker(QStringLiteral("activationKeyPicker"));
  save(QStringLiteral("keyboard-key-picker"), QStringLiteral("activationKeyCard"));
  openPicker(QStringLiteral("activationKeyPicker"));
  shortcuts.setMouseTrigger(pellumar::MouseTrigger{5});
  openPicker(QStringLiteral("mouseButtonPicker"));
  save(QStringLiteral("keyboard-button-picker"), QStringLiteral("activationKeyCard"));
  openPicker(QStringLiteral("mouseButtonPicker"));
  shortcuts.beginHoldKeyCapture();
  save(QStringLiteral("keyboard-key-recording"), QStringLiteral("activationKeyCard"));
  // Ends the recording, so that the accessibility pictures start from an idle card.
  shortcuts.cancelShortcutCapture();
  // Accessibility taken away while both triggers are on.
  rig.permissions->trusted = false;
  // Setting trusted only changes the fake; this has the settings model read it again.
  settings.refreshSystemStatus();
  save(QStringLiteral("keyboard-accessibility-banner"), QStringLiteral("activationKeyCard"));
  // A trigger turned on without it: the card's warning alone, no refusal repeating it.
  shortcuts.setMouseTriggerEnabled(false);
  // The mouse trigger was still on from the earlier steps, so it goes off first: only then is this
  // a real switch from off to on, made while trusted is false.
  shortcuts.setMouseTriggerEnabled(true);
  save(QStringLiteral("keyboard-accessibility-switched-on"), QStringLiteral("activationKeyCard"));
  // Allow Access on a desktop with no settings panel for it: the banner says what to do instead.
  rig.permissions->hasPanels = false;
  rig.permissions->requirement =
      QStringLiteral("Turn on the desktop's accessibility support (the AT-SPI bus), then sign in again.");
  // hasPanels and requirement are set before this call, since the request is answered from them.
  controller.keyboardPage()->activationKey().requestAccessibilityAccess();
  save(QStringLiteral("keyboard-accessibility-no-panel"), QStringLiteral("activationKeyCard"));
  rig.permissions->hasPanels = true;
  rig.permissions->trusted = true;
  // Access is back for the language pictures, and hasPanels is true again for the Permissions
  // page's activate call further down.
  settings.refreshSystemStatus();

  save(QStringLiteral("keyboard-languages-one"), QStringLiteral("languagesCard"));
  // "fr" is the code canUseLanguage refuses, so this entry stands in the rotation without a usable
  // model. With Hinglish added next, the one language pictured before becomes three.
  settings.addRotationLanguage({QStringLiteral("fr"), pellumar::TranscriptionOutputMode::spokenLanguage});
  settings.addRotationLanguage(pellumar::LanguageProfile::hinglish());
  save(QStringLiteral("keyboard-languages-three"), QStringLiteral("languagesCard"));
  openPicker(QStringLiteral("addLanguage"));
  save(QStringLiteral("keyboard-languages-add-menu"), QStringLiteral("languagesCard"));
  QTest::keyClick(window, Qt::Key_Escape);
  // The menu is sought as a QObject, since a popup is not an item in the window's content tree.
  // Closing may take a moment, hence the wait of up to 2000; a menu that is not found counts as a
  // failure too.
  if (QObject* menu = window->findChild<QObject*>(QStringLiteral("addLanguageMenu"));
      !menu || !shots.letPassUntil([menu] { return !menu->property("visible").toBool(); }, 2000))
    shots.fail(QStringLiteral("Escape leaves the language list open"));
  window->resize(window->minimumWidth(), window->height());
  save(QStringLiteral("keyboard-languages-narrow"), QStringLiteral("languagesCard"));
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  // No installed model dictates another language: the add button says so in words, readable.
  onlyEnglish = true;
  // Out of the rotation, Hinglish could be offered again, but onlyEnglish is already true and
  // canUseLanguage refuses it, which leaves the add button nothing to offer.
  settings.removeRotationLanguage(pellumar::LanguageProfile::hinglish());
  if (QQuickItem* add = findItem(window->contentItem(), QStringLiteral("addLanguage")); !add || add->isEnabled())
    shots.fail(QStringLiteral("the add button is enabled with nothing to add"));
  if (QQuickItem* help = findItem(window->contentItem(), QStringLiteral("addLanguageHelp")); !help || !help->isVisible())
    shots.fail(QStringLiteral("the reason nothing can be added is not shown"));
  save(QStringLiteral("keyboard-languages-none-to-add"), QStringLiteral("languagesCard"));
  onlyEnglish = false;

  save(QStringLiteral("keyboard-links-off"), QStringLiteral("dictationLinksCard"));
  controller.keyboardPage()->links().setLinksEnabled(true);
  controller.keyboardPage()->links().copy(QStringLiteral("start"));
  save(QStringLiteral("keyboard-links-on-copied"), QStringLiteral("dictationLinksCard"));

  controller.root().select(QStringLiteral("Permissions"));
  save(QStringLiteral("permissions-allowed"), QString());
  // The accessibility bus gone: nothing can be read or typed until it is back.
  rig.permissions->trusted = false;
  settings.refreshSystemStatus();
  save(QStringLiteral("permissions-accessibility-missing"), QString());
  controller.permissionsPage()->activate(QStringLiteral("accessibility"));
  rig.permissions->microphone = PermissionStatus::denied;
  // trusted is still false from the step before, so this one refresh brings both permissions to
  // off.
  settings.refreshSystemStatus();
  save(QStringLiteral("permissions-both-off"), QString());
  window->resize(window->minimumWidth(), window->height());
  save(QStringLiteral("permissions-narrow"), QString());
  // Problems noted with shots.fail do not stop the run: the remaining pictures are still taken,
  // and the result is given here.
  return shots.exitCode();
}
