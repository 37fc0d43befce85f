// The assembled application's hooks, shortcuts, tray icon, tray menu and overlay, driven as the
// desktop drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <QSystemTrayIcon>
#include <QWindow>

#include "pellumar/testing/CaseEnvironment.h"
#include "AssembledApplicationFixture.h"
#include "pellumar/core/base/RequiredHook.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "shell/windows/OverlayWiring.h"

// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace pellumar::app::assembled {
namespace {

// The overlay is up from the start of a dictation until it is back at rest; a change of its
// motion setting builds it anew with the new setting, and a change of anything else keeps it.
TEST_F(AssembledApplicationTest, TheOverlayShowsWhileADictationIsUnderWayAndIsRebuiltForAMotionChange) {
  launch();
  ASSERT_TRUE(app->overlay());
  EXPECT_FALSE(app->overlay()->controller().isShowing());
  engineHears(QStringLiteral("Shown meanwhile."));
  startDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  EXPECT_TRUE(app->state().overlayVisible());
  speak(spokenSentence());
  finishDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
  EXPECT_FALSE(app->overlay()->controller().isShowing());

  const bool reduced = app->overlay()->controller().reduceMotion();
  const auto* built = &app->overlay()->controller();
  app->overlayNotifications().postDidChange();
  EXPECT_EQ(&app->overlay()->controller(), built);
  identity->setBool(OverlayPreferences::reduceMotionKey, !reduced);
  app->overlayNotifications().postDidChange();
  EXPECT_EQ(app->overlay()->controller().reduceMotion(), !reduced);
  EXPECT_EQ(app->overlay()->controller().kind(), OverlayKind::livePreviewPill);
  // The new overlay shows the next dictation.
  engineHears(QStringLiteral("Shown again."));
  startDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  speak(spokenSentence());
  finishDictation();
}

// Every hook a part of the application needs is set by the assembly: one left unset would let the
// part pass its own tests while the running application leaves it unconnected. The parts built on
// first use are built here too: the settings window with its pages and the tray panel.
TEST_F(AssembledApplicationTest, TheAssemblySetsEveryHook) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  app->settingsWindow()->show(false);
  emit const_cast<QSystemTrayIcon&>(app->statusItem().icon()).activated(QSystemTrayIcon::Trigger);
  QCoreApplication::processEvents();
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList()) << "hooks the assembly left unset";
}

// The word check's model loader is the platform's to give: a platform that leaves it out is named
// by the check above, never quietly given a loader of the assembly's own.
TEST_F(AssembledApplicationTest, AWordCheckLoaderThePlatformLeftOutIsNamedAsUnset) {
  configureEdge = [](PellumarApplication::Platform& edge) { edge.loadWordChecker = nullptr; };
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList{QStringLiteral("PellumarApplication::Platform.loadWordChecker")});
}

// One text-model runner for the whole application, made by the platform's hook: the text models
// are over it, the Models page lists the Qwen3 1.7B model among its runners, and the runner's
// look-up finds the model file once it is in the models folder.
TEST_F(AssembledApplicationTest, TheTextModelsAreOverTheOneRunnerThePlatformMade) {
  launch();
  ASSERT_EQ(textModelRunnersMade, 1);
  EXPECT_EQ(app->textModels().runner(), textModelRunner);
  EXPECT_NE(app->textModels().formattingModel(VornPolishModelChoice::qwen3_1_7b), nullptr);
  EXPECT_NE(app->textModels().toneRewriter(), nullptr);
  EXPECT_NE(app->textModels().promptModel(), nullptr);
  EXPECT_TRUE(app->modelManager().runsOnThisComputer(QStringLiteral("qwen3-1.7b-4bit")));
  EXPECT_FALSE(app->modelManager().runsOnThisComputer(QStringLiteral("qwen3.5-2b-4bit")));
  EXPECT_EQ(textModelRunner->installedFile(), std::nullopt) << "nothing downloaded yet";
  EXPECT_EQ(textModelRunner->availability(), LocalIntelligenceAvailability::modelNotReady);
}

// On a desktop whose input can be watched the assembly also builds the hold key, the mouse trigger
// and the keys that confirm or cancel: their hooks are set too.
TEST_F(AssembledApplicationTest, WithTheDesktopsInputWatchedTheAssemblySetsEveryHook) {
  auto taps = std::make_shared<platform::FakeEventTapService>();
  configureEdge = [taps](PellumarApplication::Platform& edge) { edge.eventTaps = taps; };
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  app->settingsWindow()->show(false);
  emit const_cast<QSystemTrayIcon&>(app->statusItem().icon()).activated(QSystemTrayIcon::Trigger);
  QCoreApplication::processEvents();
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList()) << "hooks the assembly left unset";
}

// "Allow Access" on the Shortcuts tiles makes the Permissions page's request: it is recorded, and
// on a desktop without a panel for it the settings say what to turn on.
TEST_F(AssembledApplicationTest, TheShortcutsAllowAccessMakesThePermissionsPagesRequest) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  auto& shortcuts = app->settingsWindow()->keyboardPage()->shortcuts();
  EXPECT_FALSE(shortcuts.accessibilityAllowed()) << "this made-up desktop watches no input";
  EXPECT_FALSE(identity->boolValue(SettingsViewModel::accessibilityRequestedKey).value_or(false));
  EXPECT_TRUE(app->settingsViewModel().permissionsHint().isEmpty());
  shortcuts.requestAccessibilityAccess();
  EXPECT_EQ(identity->boolValue(SettingsViewModel::accessibilityRequestedKey), std::optional<bool>(true));
  EXPECT_EQ(app->settingsViewModel().permissionsHint(), app->settingsViewModel().howToAllow(QStringLiteral("accessibility")));
}

// A shortcut changed on the Shortcuts tiles is what the rest of the settings name at once: the
// Keyboard page's languages card names the next-language shortcut.
TEST_F(AssembledApplicationTest, AShortcutChangedOnTheShortcutsTilesIsNamedOnTheKeyboardPageAtOnce) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  KeyboardScreen& keyboard = *app->settingsWindow()->keyboardPage();
  constexpr quint32 keyD = 2;
  const HotKeyConfiguration chosen{keyD, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::option(),
                                                         HotKeyModifiers::shift()},
                                   QStringLiteral("D")};
  ASSERT_NE(app->settingsViewModel().nextLanguageShortcut(), chosen);
  ASSERT_FALSE(keyboard.languages().subtitle().contains(chosen.displayName()));
  keyboard.shortcuts().apply(chosen, ShortcutKind::nextLanguage);
  ASSERT_TRUE(keyboard.shortcuts().shortcutError().isEmpty()) << qPrintable(keyboard.shortcuts().shortcutError());
  EXPECT_EQ(app->settingsViewModel().nextLanguageShortcut(), chosen);
  EXPECT_TRUE(keyboard.languages().subtitle().contains(chosen.displayName())) << qPrintable(keyboard.languages().subtitle());
  // And so for the dictation shortcut, which the settings name too.
  const HotKeyConfiguration dictation{keyD, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::shift()},
                                      QStringLiteral("D")};
  keyboard.shortcuts().apply(dictation, ShortcutKind::dictation);
  ASSERT_TRUE(keyboard.shortcuts().shortcutError().isEmpty()) << qPrintable(keyboard.shortcuts().shortcutError());
  EXPECT_EQ(app->settingsViewModel().currentShortcut(), dictation);
}

// The tray panel as a left click on the tray icon opens it: a press elsewhere on the desktop, seen
// by the desktop's monitor, closes it even where it moves no keyboard focus; a press in the panel
// or on the icon does not, and the icon's next click opens it again.
TEST_F(AssembledApplicationTest, TheTrayPanelClosesOnAPressElsewhereOnTheDesktop) {
  launch();
  auto& icon = const_cast<QSystemTrayIcon&>(app->statusItem().icon());
  const auto panel = [] () -> QWindow* {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->title() == QStringLiteral("Pellumar") && window->size() == QSize(352, 474))
        return window;
    }
    return nullptr;
  };
  const auto pressAt = [&](const QPoint& at) {
    platform::TappedEvent event;
    event.type = platform::TappedEventType::leftMouseDown;
    event.location = at;
    monitors->send(event, 0);
    QCoreApplication::processEvents();
  };
  emit icon.activated(QSystemTrayIcon::Trigger);
  QWindow* shown = panel();
  ASSERT_TRUE(shown) << "a left click on the tray icon opens the panel";
  const qreal ratio = shown->screen()->devicePixelRatio();
  pressAt((shown->geometry().center() * ratio));
  EXPECT_TRUE(panel()) << "a press in the panel keeps it";
  const QPoint elsewhere = shown->geometry().bottomRight() + QPoint(40, 40);
  pressAt(elsewhere * ratio);
  EXPECT_TRUE(waitUntil([&] { return panel() == nullptr; }, 30'000)) << "a press on the desktop closes it";
  EXPECT_EQ(monitors->count(), 0u) << "a closed panel watches nothing";
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(panel()) << "the next click opens it again";
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(panel()) << "and the one after closes it";
}

// Every item of the tray menu reaches the application as it runs: the settings window, a
// dictation started and stopped, the last transcript copied and pasted, an edit of the selection
// begun, the two display switches stored and shown checked, a quick language chosen; the
// auto-paste item only says what the inserter can do. A context click closes the open panel.
TEST_F(AssembledApplicationTest, EveryTrayMenuItemReachesTheApplication) {
  ASSERT_NO_FATAL_FAILURE(launch());
  QMenu& menu = app->statusItem().menu();
  const auto item = [&](const QString& title) -> QAction* {
    for (QAction* action : menu.actions()) {
      if (action->text().startsWith(title)) return action;
    }
    ADD_FAILURE() << "no tray menu item " << title.toStdString();
    return nullptr;
  };
  const auto phaseIs = [&](DictationPhase::Kind kind) {
    return waitUntil([&] { return app->state().phase().kind == kind; }, longWaitMs);
  };
  emit menu.aboutToShow();

  QAction* open = item(QStringLiteral("Open Pellumar"));
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_TRUE(waitUntil([&] { return app->settingsWindow()->window() && app->settingsWindow()->window()->isVisible(); },
                        longWaitMs))
      << "Open Pellumar shows the settings window";

  const QString spoken = QStringLiteral("Started from the tray menu.");
  engineHears(spoken);
  QAction* start = item(QStringLiteral("Start Dictation"));
  ASSERT_NE(start, nullptr);
  start->trigger();
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::listening)) << qPrintable(app->state().phase().message);
  QAction* stop = item(QStringLiteral("Stop and Insert"));
  ASSERT_NE(stop, nullptr) << "the item names what it does now";
  speak(spokenSentence());
  stop->trigger();
  ASSERT_TRUE(waitUntil([&] { return app->state().lastTranscript() == spoken && !app->state().isBusy(); }, longWaitMs));
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("something else")}}});
  item(QStringLiteral("Copy Last Transcript"))->trigger();
  EXPECT_TRUE(waitUntil([&] { return pasteboard->text() == spoken; }, longWaitMs)) << "the copy reaches the clipboard";
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));
  const std::size_t postedBefore = keyboard->postings().size();
  item(QStringLiteral("Paste Last Dictation"))->trigger();
  EXPECT_TRUE(waitUntil([&] { return keyboard->postings().size() > postedBefore; }, longWaitMs))
      << "the paste reaches the keyboard";
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  // The editor has nothing selected: the edit listens, then asks for a selection.
  QList<DictationPhase> phases;
  const auto watch = QObject::connect(&app->state(), &AppState::phaseChanged,
                                      [&](const DictationPhase&, const DictationPhase& to) { phases << to; });
  item(QStringLiteral("Edit Selection by Voice"))->trigger();
  const auto askedForASelection = [&] {
    return std::any_of(phases.begin(), phases.end(), [](const DictationPhase& phase) {
      return phase.message.startsWith(QStringLiteral("Select some text first"));
    });
  };
  EXPECT_TRUE(waitUntil(askedForASelection, longWaitMs));
  // The paste before may still be ending (its success comes after its keys, and on a busy machine
  // after the idle seen above): the edit's own phases are those up to its question.
  const auto asked = std::find_if(phases.begin(), phases.end(), [](const DictationPhase& phase) {
    return phase.message.startsWith(QStringLiteral("Select some text first"));
  });
  const auto listened = std::find_if(phases.begin(), asked, [](const DictationPhase& phase) {
    return phase.kind == DictationPhase::Kind::listening;
  });
  EXPECT_TRUE(listened != asked) << "an edit of the selection listens first";
  QObject::disconnect(watch);
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  QAction* atAllTimes = item(QStringLiteral("Show Pellumar at all times"));
  ASSERT_NE(atAllTimes, nullptr);
  const bool showedAtAllTimes = app->state().showsPellumarAtAllTimes();
  atAllTimes->trigger();
  EXPECT_EQ(app->state().showsPellumarAtAllTimes(), !showedAtAllTimes);
  EXPECT_EQ(atAllTimes->isChecked(), !showedAtAllTimes);
  QAction* statusMessage = item(QStringLiteral("Show Status Message"));
  ASSERT_NE(statusMessage, nullptr);
  const bool showedStatusMessage = app->state().showsStatusMessage();
  statusMessage->trigger();
  EXPECT_EQ(app->state().showsStatusMessage(), !showedStatusMessage);
  EXPECT_EQ(statusMessage->isChecked(), !showedStatusMessage);
  EXPECT_EQ(identity->boolValue(AppState::showsStatusMessageKey), !showedStatusMessage) << "the choice is kept";

  QAction* language = item(QStringLiteral("Language: "));
  ASSERT_TRUE(language && language->menu());
  // The quick languages without a rotation of the user's: English, Hinglish, Spanish, …
  QAction* spanish = language->menu()->actions().value(2);
  ASSERT_NE(spanish, nullptr);
  spanish->trigger();
  EXPECT_EQ(app->state().languageProfile().inputLanguageCode, QStringLiteral("es"))
      << qPrintable(app->state().phase().message);

  QAction* autoPaste = item(QStringLiteral("Auto-Paste"));
  ASSERT_NE(autoPaste, nullptr);
  EXPECT_FALSE(autoPaste->isEnabled());

  auto& icon = const_cast<QSystemTrayIcon&>(app->statusItem().icon());
  emit icon.activated(QSystemTrayIcon::Trigger);
  const auto panelShown = [] {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->title() == QStringLiteral("Pellumar") && window->size() == QSize(352, 474))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(panelShown()) << "a left click opens the panel";
  emit icon.activated(QSystemTrayIcon::Context);
  EXPECT_FALSE(panelShown()) << "the menu opens in its place";
}

// Quit in the tray menu runs the bounded clean-up to its end.
TEST_F(AssembledApplicationTest, QuitInTheTrayMenuRunsTheCleanUp) {
  ASSERT_NO_FATAL_FAILURE(launch());
  QAction* quit = nullptr;
  for (QAction* action : app->statusItem().menu().actions()) {
    if (action->text() == QStringLiteral("Quit Pellumar")) quit = action;
  }
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  EXPECT_TRUE(app->termination().hasStarted());
  EXPECT_TRUE(waitUntil([&] { return app->termination().hasFinished(); }, longWaitMs));
}

// The peek at the last dictation is part of the running application and follows its setting, but
// no screen of this desktop reports a camera housing, so it has no zone to open from.
TEST_F(AssembledApplicationTest, ThePeekFollowsItsSettingAndFindsNoHousingOnThisDesktop) {
  identity->setBool(OverlayPreferences::notchPeekKey, true);
  launch();
  ASSERT_TRUE(app->overlayWiring() && app->overlayWiring()->notchPeek());
  NotchPeekController& peek = *app->overlayWiring()->notchPeek();
  EXPECT_TRUE(peek.isEnabled());
  EXPECT_TRUE(peek.zones().empty());
  identity->setBool(OverlayPreferences::notchPeekKey, false);
  app->overlayNotifications().postDidChange();
  EXPECT_FALSE(peek.isEnabled());
}

// The overlay follows the desktop's animation setting while it has none of its own: switching
// the desktop's animations off builds it anew with motion reduced.
// The desktop's settings in memory, for this process only: GIO picks its backend from the
// environment the process starts with.
PELLUMAR_CASE_STARTS_WITH("AssembledApplicationTest.TheDesktopsAnimationSettingRebuildsTheOverlay", "GSETTINGS_BACKEND", "memory");

TEST_F(AssembledApplicationTest, TheDesktopsAnimationSettingRebuildsTheOverlay) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
  GSettingsSchema* schema = schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE) : nullptr;
  if (!schema) GTEST_SKIP() << "the desktop's interface schema is not installed (gsettings-desktop-schemas)";
  g_settings_schema_unref(schema);
  GSettings* desktop = g_settings_new("org.gnome.desktop.interface");
  g_settings_set_boolean(desktop, "enable-animations", TRUE);
  launch();
  ASSERT_TRUE(app->overlay());
  ASSERT_FALSE(app->overlay()->controller().reduceMotion());
  g_settings_set_boolean(desktop, "enable-animations", FALSE);
  EXPECT_TRUE(waitUntil([&] { return app->overlay()->controller().reduceMotion(); }, 30'000));
  // The overlay's own setting outranks the desktop's.
  identity->setBool(OverlayPreferences::reduceMotionKey, false);
  app->overlayNotifications().postDidChange();
  EXPECT_FALSE(app->overlay()->controller().reduceMotion());
  g_settings_set_boolean(desktop, "enable-animations", TRUE);
  g_object_unref(desktop);
}

}  // namespace
}  // namespace pellumar::app::assembled
