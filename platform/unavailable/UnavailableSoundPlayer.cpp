/*
 * Fails every prepare with the reason given at construction; both play calls do nothing, so a
 * caller learns of the missing sound only from prepare.
 */
#include "pellumar/platform/audio/UnavailableSoundPlayer.h"

namespace pellumar::platform {

UnavailableSoundPlayer::UnavailableSoundPlayer(QString reason) : reason_(std::move(reason)) {}

Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> UnavailableSoundPlayer::prepare(const QString&) {
  return unexpected(SoundPlayerError::serviceUnavailable(reason_));
}

void UnavailableSoundPlayer::play(const std::shared_ptr<PreparedSound>&, float) {}

void UnavailableSoundPlayer::playSystemSound(const QString&, float) {}

}  // namespace pellumar::platform
