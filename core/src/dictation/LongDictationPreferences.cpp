#include "pellumar/core/dictation/LongDictationPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::LongDictationPreferences {

bool isEnabled(const SettingsStore& defaults) { return defaults.boolValue(enabledKey).value_or(true); }
void setEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(enabledKey, enabled); }

}  // namespace pellumar::LongDictationPreferences
