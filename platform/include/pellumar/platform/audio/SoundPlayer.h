#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// Why a sound could not be loaded or the sound service used, in words for the user.
struct SoundPlayerError {
  enum class Kind {
    unreadableFile,      // the file is missing or not a WAV file we read (the reader's own words)
    unsupportedFormat,   // a WAV file the sound service can't play
    uploadFailed,        // the sound service refused the sound
    noSoundServer,       // no sound server is running
    serviceUnavailable,  // this system has no sound service at all (the reason given)
  };
  Kind kind = Kind::noSoundServer;
  QString message;

  static SoundPlayerError unreadableFile(QString readerText) { return {Kind::unreadableFile, std::move(readerText)}; }
  static SoundPlayerError unsupportedFormat(const QString& wavFile) {
    return {Kind::unsupportedFormat, QStringLiteral("The sound %1 has a format the sound server can't play.").arg(wavFile)};
  }
  static SoundPlayerError uploadFailed(const QString& wavFile) {
    return {Kind::uploadFailed, QStringLiteral("The sound %1 could not be handed to the sound server.").arg(wavFile)};
  }
  static SoundPlayerError noSoundServer() {
    return {Kind::noSoundServer, QStringLiteral("Sounds are off: no sound server is running.")};
  }
  static SoundPlayerError serviceUnavailable(QString reason) { return {Kind::serviceUnavailable, std::move(reason)}; }

  friend bool operator==(const SoundPlayerError&, const SoundPlayerError&) = default;
};

// A short sound that has been loaded and handed to the sound service ahead of time, so that
// playing it only starts it.
class PreparedSound {
 public:
  virtual ~PreparedSound() = default;
  // The file it was loaded from.
  virtual QString file() const = 0;
};

// Plays short sounds (the dictation cues) at once. Sounds are loaded ahead with prepare(); play()
// never waits for audio, and sounds start in the order they were asked for. Neither waits for the
// sound service either: a service may take the sound in the background, after the call, and a
// sound it then refuses plays as silence.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Reads a WAV file (integer or float PCM) and makes it ready to play. Fails at once for a file
  // that is no sound it can play; a service that takes the sound in the background plays it once
  // it has it, in order with the sounds asked for before.
  virtual Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> prepare(const QString& wavFile) = 0;
  // Starts a prepared sound from its beginning at `volume` (linear, 0 ... 1).
  virtual void play(const std::shared_ptr<PreparedSound>& sound, float volume) = 0;
  // Plays the desktop's alert sound of that name (for example "Basso"), when there is one.
  virtual void playSystemSound(const QString& name, float volume) = 0;
};

}  // namespace pellumar::platform
