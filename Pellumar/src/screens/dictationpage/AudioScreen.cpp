/*
 * Passes the shared settings model's microphone state on to the page and turns the page's actions
 * back into calls on that model. Tiles, banner and button title are computed on every read, and
 * three of the model's signals are forwarded so that the page knows when to read them again. The
 * dictation flag is the exception: it is a kept copy, taken in the constructor and renewed by
 * `refreshDictationActive`.
 */
#include "screens/dictationpage/AudioScreen.h"

#include <QCoreApplication>

#include "screens/dictationpage/MicrophoneTiles.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

// `settings` is held by reference, so the model must outlive this screen.
AudioScreen::AudioScreen(SettingsViewModel& settings, MicrophoneTileMetrics::Measure measure, QObject* parent)
    : QObject(parent), settings_(settings), measure_(std::move(measure)) {
  connect(&settings_, &SettingsViewModel::microphonesChanged, this, &AudioScreen::tilesChanged);
  connect(&settings_, &SettingsViewModel::lastQuietDeviceChanged, this, &AudioScreen::quietBannerChanged);
  connect(&settings_, &SettingsViewModel::microphoneCheckChanged, this, &AudioScreen::checkChanged);
  dictationActive_ = settings_.isDictationActive();
}

// Has to be called from outside, as no signal of the model is connected to it. An unchanged answer
// returns early, so repeated calls do not make the page redraw.
void AudioScreen::refreshDictationActive() {
  const bool active = settings_.isDictationActive();
  if (active == dictationActive_) return;
  dictationActive_ = active;
  emit dictationActiveChanged();
}

QObject* AudioScreen::settingsObject() const { return &settings_; }

QVariantList AudioScreen::tiles() const {
  return MicrophoneTiles::rows(settings_.microphones(), settings_.selectedMicrophoneUID());
}

bool AudioScreen::noMicrophones() const { return settings_.microphones().empty(); }

QString AudioScreen::quietBanner() const {
  const auto& device = settings_.lastQuietDevice();
  if (!device) return {};
  return QCoreApplication::translate("AudioScreen", "No audible speech from ") + *device +
         QCoreApplication::translate(
             "AudioScreen", ". Check that the mic is not muted, or pick another input device below.");
}

QString AudioScreen::checkButtonTitle() const {
  return settings_.isCheckingMicrophone() ? QCoreApplication::translate("AudioScreen", "Cancel microphone check")
                                          : QCoreApplication::translate("AudioScreen", "Check microphone");
}

// The labels come from the same device list as `tiles`, so the name height fits the names that are
// drawn.
MicrophoneTileMetrics AudioScreen::tileMetrics(double gridWidth) const {
  return MicrophoneTileMetrics::make(gridWidth, MicrophoneTiles::labels(settings_.microphones()), measure_);
}

QVariantMap AudioScreen::metrics(double gridWidth) const {
  const auto m = tileMetrics(gridWidth);
  return {{QStringLiteral("tileWidth"), m.tileWidth},
          {QStringLiteral("tileHeight"), m.tileHeight},
          {QStringLiteral("glyphSize"), m.glyphSize},
          {QStringLiteral("nameHeight"), m.nameHeight}};
}

void AudioScreen::choose(const QString& id) {
  // The check records from the device chosen when it started.
  if (settings_.isCheckingMicrophone()) return;
  settings_.selectMicrophone(id);
}

void AudioScreen::toggleCheck() {
  if (settings_.isCheckingMicrophone()) {
    settings_.cancelMicrophoneCheck();
  } else {
    settings_.checkMicrophone();
  }
}

void AudioScreen::appeared() {
  settings_.refreshMicrophones();
  refreshDictationActive();
}

// Without this the check would go on recording for a page no longer shown; with none running the
// model is left alone.
void AudioScreen::disappeared() {
  if (settings_.isCheckingMicrophone()) settings_.cancelMicrophoneCheck();
}

}  // namespace pellumar::app
