// Pictures of the Dictation page and the General page's overlay style picker, in each of their
// states, for a look by eye. A test program, never installed; it fails on any QML warning.
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include "DictationPageRig.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "SettingsPageItems.h"
#include "support/ShotFolder.h"

// The plugins of statically linked QML modules have to be named in the program, or the linker may
// leave them out and their imports fail.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

using pellumar::app::testing::pageFlickable;
using pellumar::app::testing::scrollTo;

// The pictures are taken in one run on one window, and each starts from the state the ones before
// it left. Moving a step therefore changes the pictures after it.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // VornTokens is given its address, so it is declared before the rig and outlives the rig's
  // window.
  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  pellumar::app::testing::DictationPageRig rig;
  auto& model = rig.model();
  rig.controller->show(false);
  QQuickWindow* window = rig.controller->window();
  // Without an exposed window there is nothing to picture, so the run ends here.
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  auto& root = rig.controller->root();
  // Scrolling back to the top first makes the position depend on `scrolledTo`, not on the picture
  // before; with an empty name the page stays at the top. Time passes before the scroll, so that a
  // change just made can reach the layout.
  const auto save = [&](const QString& name, const QString& scrolledTo) {
    shots.letPass(150);
    if (QQuickItem* flickable = pageFlickable(window)) flickable->setProperty("contentY", 0);
    if (!scrolledTo.isEmpty()) scrollTo(window, scrolledTo);
    return shots.save(window, name, 500);
  };

  root.select(QStringLiteral("Dictation"));
  save(QStringLiteral("dictation-top"), QStringLiteral("dictationBarCard"));
  model.setShowsPellumarAtAllTimes(true);
  rig.page().barAnimation().choose(QStringLiteral("pulse"));
  save(QStringLiteral("dictation-bar-on-pulse"), QStringLiteral("barAnimationCard"));
  model.selectMicrophone(QStringLiteral("airpods"));
  save(QStringLiteral("dictation-microphones-chosen"), QStringLiteral("audioScreen"));
  model.setLastQuietDevice(QStringLiteral("Jo's AirPods Pro"));
  save(QStringLiteral("dictation-microphones-quiet-banner"), QStringLiteral("audioScreen"));
  model.setLastQuietDevice(std::nullopt);
  rig.page().audio().toggleCheck();
  save(QStringLiteral("dictation-microphones-checking"), QStringLiteral("audioScreen"));
  // The same call that started the check now cancels it.
  rig.page().audio().toggleCheck();
  shots.letPass(200);
  save(QStringLiteral("dictation-microphones-check-cancelled"), QStringLiteral("audioScreen"));
  save(QStringLiteral("dictation-sounds"), QStringLiteral("soundsCard"));
  rig.page().sounds().chooseSet(QStringLiteral("wood"));
  rig.page().sounds().setVolume(0.8);
  save(QStringLiteral("dictation-sounds-wood"), QStringLiteral("soundsCard"));
  rig.page().sounds().setEnabled(false);
  save(QStringLiteral("dictation-sounds-off"), QStringLiteral("soundsCard"));
  // No microphone at all: the system default alone and the row that says so.
  rig.settings.catalog->setDevices(std::nullopt, {});
  // Replacing the devices and announcing it are two calls; the pause after them lets the page
  // follow before the picture.
  rig.settings.catalog->notifyChanged();
  shots.letPass(200);
  save(QStringLiteral("dictation-no-microphones"), QStringLiteral("audioScreen"));
  // A narrow window, as on a screen too small for the usual minimum: smaller tiles with two-line names.
  rig.settings.catalog->setDevices(
      pellumar::app::settingstest::device("usb-mic", "USB Microphone"),
      {pellumar::app::settingstest::device("usb-mic", "USB Microphone"),
       pellumar::app::settingstest::device("yeti", "Blue Yeti Stereo Microphone")});
  rig.settings.catalog->notifyChanged();
  // The minimum goes down first, because 760 is less than the 900 wide minimum of a large screen
  // and the resize could be held at that.
  window->setMinimumSize(QSize(600, 300));
  window->resize(760, 720);
  save(QStringLiteral("dictation-microphones-narrow"), QStringLiteral("audioScreen"));
  // Back to the usual size for the General pictures; the lowered minimum stays.
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  root.select(QStringLiteral("General"));
  // Taken before a style is chosen here, so it shows the one the model starts with.
  save(QStringLiteral("general-hud-top-of-screen"), QStringLiteral("recordingHUDCard"));
  model.chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  save(QStringLiteral("general-hud-floating-panel"), QStringLiteral("recordingHUDCard"));
  // The live transcript on: wider figures, four bars and sample words.
  pellumar::LiveDictationPreferences::setPreviewEnabled(true, *rig.settings.defaults);
  model.setCommitOnPauseEnabled(false);
  save(QStringLiteral("general-hud-live-preview"), QStringLiteral("recordingHUDCard"));
  model.chooseRecordingHUDStyle(QStringLiteral("notch"));
  save(QStringLiteral("general-hud-live-preview-top"), QStringLiteral("recordingHUDCard"));
  // The results of the single save calls are dropped, so it is `shots` that decides how the
  // program ends.
  return shots.exitCode();
}
