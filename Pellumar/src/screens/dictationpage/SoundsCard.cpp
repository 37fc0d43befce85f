/*
 * Keeps the card's copy of the sound settings in step with the store and plays what was just
 * chosen. The switch and the set are stored as they change, while the volume waits for
 * `volumeEditingChanged`, so a drag does not write at each movement.
 */
#include "screens/dictationpage/SoundsCard.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"

namespace pellumar::app {

// `defaults` must not be null, as `reload` reads through it at once.
SoundsCard::SoundsCard(std::shared_ptr<SettingsStore> defaults, DictationSoundPlayer* player, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), player_(player) {
  reload();
}

void SoundsCard::reload() {
  enabled_ = DictationSoundPreferences::isEnabled(*defaults_);
  volume_ = DictationSoundPreferences::volume(*defaults_);
  soundSet_ = DictationSoundPreferences::soundSet(*defaults_);
  emit changed();
}

void SoundsCard::setEnabled(bool enabled) {
  enabled_ = enabled;
  defaults_->setBool(DictationSoundPreferences::enabledKey, enabled);
  emit changed();
  if (enabled && player_) player_->preview(soundSet_);
}

void SoundsCard::setVolume(double volume) {
  // NaN has to be turned away here, because `std::clamp` would let it through into the slider and
  // the store.
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0, 1.0);
  emit changed();
}

QVariantList SoundsCard::sets() const {
  QVariantList rows;
  for (const DictationSoundSet set : DictationSoundSets::allCases) {
    rows << QVariantMap{{QStringLiteral("name"), toString(set)},
                        {QStringLiteral("displayName"), DictationSoundSets::displayName(set)},
                        {QStringLiteral("character"), DictationSoundSets::character(set)},
                        {QStringLiteral("accessibleName"), DictationSoundSets::displayName(set) +
                                                               QStringLiteral(", ") + DictationSoundSets::character(set)}};
  }
  return rows;
}

// A name that matches no set changes nothing, neither the store nor the sound.
void SoundsCard::chooseSet(const QString& name) {
  const auto set = dictationSoundSetFromString(name);
  if (!set) return;
  soundSet_ = *set;
  DictationSoundPreferences::setSoundSet(*set, *defaults_);
  emit changed();
  if (player_) player_->preview(*set);
}

// The volume is stored before the cue, since the player takes its level from the store; the other
// order would play the old one.
void SoundsCard::volumeEditingChanged(bool editing) {
  defaults_->setDouble(DictationSoundPreferences::volumeKey, std::clamp(volume_, 0.0, 1.0));
  if (!editing && player_) player_->play(DictationSoundCue::start);
}

}  // namespace pellumar::app
