/*
 * Builds what the Dictation and General pages need, step by step: sound files and microphones
 * first, then the settings model, then the sound player, and last the window controller, which is
 * handed the pages. Callers reach the model, the page and single items by the accessors at the
 * end, and change the made-up devices through `settings`.
 */
#pragma once

// The settings window with its Dictation and General pages over a settings model on made-up
// microphones and a sound output that only records, as the page tests and pictures use it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

#include "InertWindowHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "screens/dictationpage/DictationScreen.h"
#include "screens/overlay/OverlayNotifications.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/FakeSoundPlayer.h"
#include "settings/SettingsModelRig.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::testing {

// Depth first, the item itself before its children, so of several items with one name the first in
// that order is found. It goes by childItems(), the visual tree, and gives null for a null item or
// an unknown name.
inline QQuickItem* findNamedItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findNamedItem(child, name)) return found;
  }
  return nullptr;
}

struct DictationPageRig {
  settingstest::Rig settings;
  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  OverlayNotifications overlayNotifications;
  QTemporaryDir sounds;
  std::shared_ptr<platform::FakeSoundPlayer> output = std::make_shared<platform::FakeSoundPlayer>();
  std::unique_ptr<DictationSoundPlayer> player;
  std::unique_ptr<SettingsWindowController> controller;

  // `applyBar` is the application's part of the bar switch; `checkStage` the length of each stage
  // of the microphone check.
  explicit DictationPageRig(std::function<void(bool)> applyBar = {},
                            std::chrono::milliseconds checkStage = std::chrono::milliseconds(400)) {
    for (DictationSoundSet set : DictationSoundSets::allCases) {
      for (DictationSoundCue cue : DictationSoundCues::allCases) {
        const QString path = sounds.path() + u'/' + toString(set) + u'/' + toString(cue) + QStringLiteral(".wav");
        // Opening a file for writing creates it, empty, but not its folders, hence mkpath first.
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
      }
    }
    settings.catalog->setDevices(
        settingstest::device("usb-mic", "USB Microphone"),
        {settingstest::device("usb-mic", "USB Microphone"), settingstest::device("airpods", "Jo's AirPods Pro"),
         settingstest::device("yeti", "Blue Yeti Stereo Microphone")});
    // Set before make() builds the model, as the devices above are.
    settings.applyVornBarPreference = std::move(applyBar);
    auto& model = settings.make(checkStage);
    player = std::make_unique<DictationSoundPlayer>(settings.defaults, output, QStringList{sounds.path()});
    controller = std::make_unique<SettingsWindowController>(standard, notifications, windowtest::inertWindowHooks());
    controller->useDictationPage(std::make_unique<DictationScreen>(
        DictationScreen::Services{model, settings.defaults, overlayNotifications, player.get()}));
    controller->useOverviewPage(std::make_unique<OverviewScreen>(OverviewScreen::Services{model}));
    controller->useOnboarding(nullptr, &model, nullptr);
  }
  // The pages were given the model and a bare pointer to the player, so the controller that owns
  // the pages goes before those.
  ~DictationPageRig() { controller.reset(); }

  DictationScreen& page() { return *controller->dictationPage(); }
  SettingsViewModel& model() { return *settings.model; }
  // Null as long as the controller has no window. The tree is searched anew on each call, so no
  // item is remembered here after its page drops it.
  QQuickItem* item(const QString& name) {
    return controller->window() ? findNamedItem(controller->window()->contentItem(), name) : nullptr;
  }
};

}  // namespace pellumar::app::testing
