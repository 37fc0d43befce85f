// Pictures of the first-run screen for a look by eye: the welcome page (moving, and still with
// the desktop's animations off), the permissions with one missing and with both allowed, the
// shortcuts and the language step. A test program, never installed; it fails on any QML warning
// or error, and when two still pictures a second apart differ.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

#include "OnboardingScreenRig.h"
#include "pellumar/testing/InertHooks.h"
#include "screens/settings/SystemPermissions.h"
#include "screens/shortcuts/DesktopShortcutGuidance.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // The window after `ms` of its motion, on the pictures' clock.
  const auto grab = [&shots](QQuickWindow* window, int ms) {
    shots.letPass(ms);
    return window->grabWindow();
  };

  using pellumar::app::testing::OnboardingWindowRig;
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  shots.checkContrastOf(window);
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  shots.save(grab(window, 1600), QStringLiteral("onboarding-welcome"));
  window->resize(935, 560);
  shots.save(grab(window, 1600), QStringLiteral("onboarding-welcome-short"));
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  // The desktop's animations off: the finished picture, standing still.
  pellumar::app::testing::displayAccessibility().setReduceMotion(true);
  const QImage still = grab(window, 400);
  const QImage later = grab(window, 1000);
  shots.save(still, QStringLiteral("onboarding-welcome-still"));
  if (still != later) shots.fail(QStringLiteral("the still welcome changed within a second"));
  pellumar::app::testing::displayAccessibility().setReduceMotion(false);

  rig.permissions->trusted = false;
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-one-missing"));
  rig.permissions->trusted = true;
  rig.settings->refreshSystemStatus();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-allowed"));
  // On sway: the accessibility bus and the virtual keyboard, said as this desktop needs them.
  rig.permissions->requirement =
      pellumar::app::accessibilityRequirementOn(pellumar::platform::TextInsertionAccess::Route::virtualKeyboard);
  rig.permissions->trusted = false;
  rig.settings->refreshSystemStatus();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-wayland-sway-one-missing"));
  rig.permissions->trusted = true;
  rig.settings->refreshSystemStatus();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-wayland-sway-allowed"));

  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts"));
  window->resize(935, 520);
  shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-short"));
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  // "More shortcuts" opened: its rows under the first ones, at full and at short height.
  if (QObject* more = window->findChild<QObject*>(QStringLiteral("moreShortcuts"))) {
    QMetaObject::invokeMethod(more, "clicked");
    shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-more"));
    window->resize(935, 520);
    shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-more-short"));
    window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
    QMetaObject::invokeMethod(more, "clicked");
  } else {
    shots.fail(QStringLiteral("the shortcut step has no More shortcuts"));
  }
  // A Wayland desktop: the way to bind the command in GNOME (with its button) and in sway, and
  // the hold key off, saying why.
  {
    using pellumar::app::DesktopShortcutGuidance;
    DesktopShortcutGuidance::Hooks hooks;
    hooks.canWriteGnomeShortcut = [] { return true; };
    hooks.findGnomeShortcut = [](const QString&) { return std::optional<pellumar::platform::DesktopCommandShortcut>(); };
    pellumar::testing::setInert(hooks.writeGnomeShortcut);
    DesktopShortcutGuidance gnome({false, pellumar::app::ShortcutDesktop::gnome},
                                  rig.shortcuts->shortcut(pellumar::app::ShortcutKind::dictation), hooks);
    DesktopShortcutGuidance sway({false, pellumar::app::ShortcutDesktop::sway},
                                 rig.shortcuts->shortcut(pellumar::app::ShortcutKind::dictation), hooks);
    for (auto* guidance : {&gnome, &sway}) {
      guidance->setShortcutsPortal(pellumar::platform::GlobalShortcutsAvailability::absent);
    }
    rig.shortcuts->setDesktopLetsWatchInput(false);
    rig.shortcuts->setDesktopGuidance(&gnome);
    shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-wayland-gnome"));
    rig.shortcuts->setDesktopGuidance(&sway);
    shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-wayland-sway"));
    rig.shortcuts->setDesktopGuidance(nullptr);
    rig.shortcuts->setDesktopLetsWatchInput(true);
  }

  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-language"));
  rig.screen->chooseMenuLanguage(QStringLiteral("de"));
  shots.save(grab(window, 500), QStringLiteral("onboarding-language-other"));
  // A language only an engine this computer cannot run hears: its card says why, unrecommended.
  rig.screen->chooseMenuLanguage(QStringLiteral("zu"));
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-engine-cannot-run-here"));
  rig.screen->back();
  rig.screen->chooseLanguage(1);  // English

  // The speech engines: nothing here yet, one downloading, then ready.
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-engine-none"));
  const QString first = rig.screen->flow().chosenEngineID();
  rig.screen->downloadEngine(first);
  rig.downloads[first] = 0.42;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-engine-downloading"));
  rig.downloads.remove(first);
  // The download failed: the card tells why and offers Retry; the banner under the cards stays away.
  rig.failures[first] =
      pellumar::app::EngineDownloadFailure::of(pellumar::DownloadNetworkFailure{QStringLiteral("Host huggingface.co not found")});
  rig.managerError = rig.failures[first].detail;
  // The way on without a connection, as the model manager words it for a single-file model.
  const auto entry = pellumar::VerifiedEngineCatalog::engine(first);
  rig.failures[first].byHand =
      QStringLiteral("Without a connection, put the file %1 from another computer into "
                     "/home/user/.local/share/Pellumar/Models, then press Retry.")
          .arg(entry && entry->downloadFilename() ? *entry->downloadFilename() : first);
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-engine-failed"));
  rig.failures.clear();
  rig.managerError.reset();
  rig.installed.insert(first);
  rig.selected = first;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-engine-ready"));
  window->resize(window->minimumWidth(), window->height());
  shots.save(grab(window, 500), QStringLiteral("onboarding-engine-ready-narrow"));
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  if (!rig.screen->canContinue()) shots.fail(QStringLiteral("a ready engine leaves Continue disabled"));

  // Formatting: the rules only, then a tagger waiting behind a download and one downloading.
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-formatting-rules"));
  rig.downloadingEnhancement = pellumar::VornPolishModelChoice::vellocOndrel;
  rig.enhancementProgress = 0.3;
  rig.queuedEnhancement = pellumar::VornPolishModelChoice::vellocCavrel;
  rig.enhancement = pellumar::VornPolishModelChoice::vellocCavrel;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-formatting-downloads"));
  rig.downloadingEnhancement.reset();
  rig.queuedEnhancement.reset();
  rig.enhancement = pellumar::VornPolishModelChoice::rules;
  rig.screen->sourcesChanged();
  // A tagger installed here: formatting uses it, so its card is ready and the first run goes on.
  rig.installedTaggers.insert(pellumar::VornPolishModelChoice::vellocCavrel);
  rig.enhancement = pellumar::VornPolishModelChoice::vellocCavrel;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-formatting-tagger-ready"));
  if (!rig.screen->canContinue()) shots.fail(QStringLiteral("an installed tagger leaves Continue disabled"));
  // The local text model downloading, then installed: Continue stays available throughout.
  rig.enhancement = pellumar::VornPolishModelChoice::qwen3_1_7b;
  rig.downloadingEnhancement = pellumar::VornPolishModelChoice::qwen3_1_7b;
  rig.enhancementProgress = 0.4;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-formatting-text-model-downloading"));
  if (!rig.screen->canContinue()) shots.fail(QStringLiteral("the text model's download leaves Continue disabled"));
  rig.downloadingEnhancement.reset();
  rig.installedTaggers.insert(pellumar::VornPolishModelChoice::qwen3_1_7b);
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-formatting-text-model-ready"));
  if (!rig.screen->canContinue()) shots.fail(QStringLiteral("the installed text model leaves Continue disabled"));
  rig.installedTaggers.clear();
  rig.enhancement = pellumar::VornPolishModelChoice::rules;
  rig.screen->sourcesChanged();

  // The overlay: the top-of-screen look, then the floating panel with its options open.
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-overlay"));
  rig.settings->chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  if (auto* more = rig.find("moreOptions")) QMetaObject::invokeMethod(more, "clicked");
  shots.save(grab(window, 500), QStringLiteral("onboarding-overlay-floating"));
  // The rest of the step, scrolled to its end: the pill's size and the folded option opened.
  if (auto* scroller = rig.find("stepScroller")) {
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
  }
  shots.save(grab(window, 500), QStringLiteral("onboarding-overlay-floating-end"));
  // A smaller pill: its size on the labels and Reset offered.
  rig.settings->setVornBarSize(200, 32);
  shots.save(grab(window, 700), QStringLiteral("onboarding-overlay-pill-smaller"));
  rig.settings->resetVornBarSize();

  // The test: idle, listening, processing, with text, with an error.
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-test-idle"));
  const QUuid session = rig.onboarding.beginTest();
  rig.listening = true;
  rig.level = 0.62;
  rig.screen->sourcesChanged();
  rig.screen->audioLevelChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-test-listening"));
  rig.listening = false;
  rig.busy = true;
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-test-processing"));
  rig.busy = false;
  rig.onboarding.receive(QStringLiteral("Please send the quarterly report to the whole team before Friday afternoon."),
                         session);
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-test-text"));
  rig.onboarding.beginTest();
  rig.onboarding.reportTestError(QStringLiteral("No speech was recognized. Check your microphone and try again."));
  rig.screen->sourcesChanged();
  shots.save(grab(window, 500), QStringLiteral("onboarding-test-error"));
  return shots.exitCode();
}
