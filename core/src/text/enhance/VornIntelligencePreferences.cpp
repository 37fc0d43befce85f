/*
 * Keeps the chosen mode in the settings as a string under one key; a missing value, or one that
 * fromString does not know, loads as off.
 */
#include "pellumar/core/text/enhance/VornIntelligencePreferences.h"

namespace pellumar::VornIntelligencePreferences {

VornIntelligenceMode load(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(modeKey);
  if (!stored) return VornIntelligenceMode::off;
  return VornIntelligenceModes::fromString(*stored).value_or(VornIntelligenceMode::off);
}

void save(VornIntelligenceMode mode, SettingsStore& defaults) { defaults.setString(modeKey, VornIntelligenceModes::toString(mode)); }

}  // namespace pellumar::VornIntelligencePreferences
