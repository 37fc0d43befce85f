#pragma once

#include <QObject>
#include <memory>

#include "screens/dictationpage/AudioScreen.h"
#include "screens/settings/BarAnimationCard.h"
#include "screens/dictationpage/SoundsCard.h"

namespace pellumar::app {

class DictationSoundPlayer;
class SettingsViewModel;

// The Dictation page's models: the bar switch (the settings model's), the voice drawing, the
// microphones and the sounds. Each time the page is put on screen its cards start afresh: a
// silent voice, the device list and the sound settings read again. Main thread.
class DictationScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
  Q_PROPERTY(QObject* barAnimation READ barAnimationObject CONSTANT)
  Q_PROPERTY(QObject* audio READ audioObject CONSTANT)
  Q_PROPERTY(QObject* sounds READ soundsObject CONSTANT)

 public:
  struct Services {
    SettingsViewModel& settings;
    std::shared_ptr<SettingsStore> defaults;
    // Told when the chosen dot style changes, for the overlay to draw it.
    OverlayNotifications& overlayNotifications;
    // Null where no cue can play.
    DictationSoundPlayer* sounds = nullptr;
    MicrophoneTileMetrics::Measure measure = &MicrophoneTileMetrics::systemFontWidth;
  };

  explicit DictationScreen(Services services, QObject* parent = nullptr);

  SettingsViewModel& settings() { return settings_; }
  BarAnimationCard& barAnimation() { return barAnimation_; }
  AudioScreen& audio() { return audio_; }
  SoundsCard& sounds() { return sounds_; }

  // The page was put on screen, or taken off it.
  Q_INVOKABLE void appeared();
  Q_INVOKABLE void disappeared();

 private:
  QObject* settingsObject() const;
  QObject* barAnimationObject() { return &barAnimation_; }
  QObject* audioObject() { return &audio_; }
  QObject* soundsObject() { return &sounds_; }

  SettingsViewModel& settings_;
  BarAnimationCard barAnimation_;
  AudioScreen audio_;
  SoundsCard sounds_;
};

}  // namespace pellumar::app
