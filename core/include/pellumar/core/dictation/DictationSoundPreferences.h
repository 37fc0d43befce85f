#pragma once

#include <QString>

#include "pellumar/core/dictation/DictationSoundSet.h"
#include "pellumar/core/settings/SettingsStore.h"

// The sound settings, kept in the settings store of the running identity.
namespace pellumar::DictationSoundPreferences {

inline const QString enabledKey = QStringLiteral("Pellumar.sounds.enabled");
inline const QString setKey = QStringLiteral("Pellumar.sounds.set");
inline const QString volumeKey = QStringLiteral("Pellumar.sounds.volume");

// Cues play unless the switch is stored and off.
bool isEnabled(const SettingsStore& defaults);
// The stored set; absent or unknown names mean the signature set.
DictationSoundSet soundSet(const SettingsStore& defaults);
void setSoundSet(DictationSoundSet set, SettingsStore& defaults);
// The stored volume clamped to 0 ... 1 (not a number reads as 0); 0.5 when absent.
double volume(const SettingsStore& defaults);

}  // namespace pellumar::DictationSoundPreferences
