#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <array>
#include <memory>

#include "flow/state/AudioLevelModel.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

class OverlayNotifications;

// The Dictation page's choice of how the voice is drawn: five rows, each previewing its style
// with one made-up voice that speaks twenty times a second while the page is shown and the window
// can be seen. The choice is the stored dot style, announced as an overlay setting change so that
// an overlay on screen draws it at once.
// Main thread.
class BarAnimationCard final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString chosenStyle READ chosenStyle WRITE choose NOTIFY chosenStyleChanged)
  // One map per style, in the listed order: name (raw value), displayName, character, accessibleName.
  Q_PROPERTY(QVariantList styles READ styles CONSTANT)
  Q_PROPERTY(QObject* voice READ voiceObject CONSTANT)
  Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY runningChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)

 public:
  static constexpr int frameIntervalMs = 50;

  // One frame of the made-up voice.
  struct VoiceFrame {
    double level = 0;
    std::array<double, AudioLevelModel::bandCount> bands{};
  };

  BarAnimationCard(std::shared_ptr<SettingsStore> defaults, OverlayNotifications& notifications,
                   QObject* parent = nullptr);

  // A six-second loop of speech at `seconds` since the voice started: two voiced stretches of
  // 0.26-second syllables under a slow melody, near silence between them.
  static VoiceFrame voiceAt(double seconds);
  // Writes the frame at `seconds` into `voice`: level, then the session peak, then the bands.
  static void speak(AudioLevelModel& voice, double seconds);

  QString chosenStyle() const;
  void choose(const QString& style);
  QVariantList styles() const;
  AudioLevelModel& voice() { return voice_; }
  QObject* voiceObject() { return &voice_; }
  bool onScreen() const { return onScreen_; }
  // Each change starts the voice's cycle again from its beginning.
  void setOnScreen(bool onScreen);
  bool running() const { return timer_.isActive(); }
  // The page was built again: a fresh voice, silent until it speaks.
  void reset();
  int framesSpoken() const { return framesSpoken_; }

 signals:
  void chosenStyleChanged();
  void runningChanged();

 private:
  void tick();

  std::shared_ptr<SettingsStore> defaults_;
  OverlayNotifications& notifications_;
  AudioLevelModel voice_;
  QTimer timer_;
  QElapsedTimer started_;
  bool onScreen_ = false;
  int framesSpoken_ = 0;
};

}  // namespace pellumar::app
