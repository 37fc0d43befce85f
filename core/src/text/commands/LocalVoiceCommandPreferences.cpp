/*
 * Reads and writes one on/off setting under preferenceKey in the store the caller passes; a key
 * without a value reads as off.
 */
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::LocalVoiceCommandPreferences {

bool isEnabled(const SettingsStore& defaults) { return defaults.boolValue(preferenceKey).value_or(false); }

void setEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(preferenceKey, enabled); }

}  // namespace pellumar::LocalVoiceCommandPreferences
