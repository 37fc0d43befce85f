#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "screens/dictationpage/MicrophoneTileMetrics.h"

namespace pellumar::app {

class SettingsViewModel;

// The microphone section of the Dictation page over the shared settings model: the grid of
// device tiles and their sizes, the choice of a tile, the quiet-device banner's text, and the
// check that does not outlive the page. A choice applies from the next recording. Main thread.
class AudioScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
  Q_PROPERTY(bool noMicrophones READ noMicrophones NOTIFY tilesChanged)
  Q_PROPERTY(QString quietBanner READ quietBanner NOTIFY quietBannerChanged)
  Q_PROPERTY(QString checkButtonTitle READ checkButtonTitle NOTIFY checkChanged)
  // Whether a dictation runs: the quiet-speech box and the check button wait for its end.
  Q_PROPERTY(bool dictationActive READ dictationActive NOTIFY dictationActiveChanged)

 public:
  static constexpr double initialGridWidth = 600;

  AudioScreen(SettingsViewModel& settings, MicrophoneTileMetrics::Measure measure, QObject* parent = nullptr);

  QObject* settingsObject() const;
  QVariantList tiles() const;
  bool noMicrophones() const;
  // Empty while the last dictation heard something (or none ended quiet since the last start).
  QString quietBanner() const;
  QString checkButtonTitle() const;
  bool dictationActive() const { return dictationActive_; }
  // The application's state changed: whether a dictation runs is asked again.
  void refreshDictationActive();

  // The sizes at a grid width: tileWidth, tileHeight, glyphSize, nameHeight.
  Q_INVOKABLE QVariantMap metrics(double gridWidth) const;
  MicrophoneTileMetrics tileMetrics(double gridWidth) const;
  // A tile's buttons, by the tile's id (empty: the system default); ignored while a check runs.
  Q_INVOKABLE void choose(const QString& id);
  // The check button: cancels a running check, else starts one.
  Q_INVOKABLE void toggleCheck();
  // The page came on screen: the device list is read again.
  Q_INVOKABLE void appeared();
  // The page left the screen: a running check ends with its cancellation message.
  Q_INVOKABLE void disappeared();

 signals:
  void tilesChanged();
  void quietBannerChanged();
  void checkChanged();
  void dictationActiveChanged();

 private:
  SettingsViewModel& settings_;
  MicrophoneTileMetrics::Measure measure_;
  bool dictationActive_ = false;
};

}  // namespace pellumar::app
