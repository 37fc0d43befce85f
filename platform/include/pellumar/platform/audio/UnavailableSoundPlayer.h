#pragma once

#include "pellumar/platform/audio/SoundPlayer.h"

namespace pellumar::platform {

// The sound player of a desktop without a sound service: it plays nothing and keeps nothing, so a
// tray application that runs for days without sound stays the size it started at. `reason` says
// why there is no sound, for the one warning at start and for every refused prepare().
class UnavailableSoundPlayer final : public SoundPlayer {
 public:
  explicit UnavailableSoundPlayer(QString reason);

  Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> prepare(const QString& wavFile) override;
  void play(const std::shared_ptr<PreparedSound>& sound, float volume) override;
  void playSystemSound(const QString& name, float volume) override;

  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};

}  // namespace pellumar::platform
