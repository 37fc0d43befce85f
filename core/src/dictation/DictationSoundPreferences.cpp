/*
 * Reads the sound settings and fills in defaults where nothing usable is stored.
 */
#include "pellumar/core/dictation/DictationSoundPreferences.h"

#include <cmath>

namespace pellumar {

namespace DictationSoundPreferences {

bool isEnabled(const SettingsStore& defaults) { return defaults.boolValue(enabledKey).value_or(true); }

// A missing setting and an unrecognised name both give vorn, so a stale name does no harm.
DictationSoundSet soundSet(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(setKey);
  return stored ? dictationSoundSetFromString(*stored).value_or(DictationSoundSet::vorn) : DictationSoundSet::vorn;
}

void setSoundSet(DictationSoundSet set, SettingsStore& defaults) { defaults.setString(setKey, toString(set)); }

double volume(const SettingsStore& defaults) {
  const auto stored = defaults.doubleValue(volumeKey);
  if (!stored) return 0.5;
  const double value = *stored;
  // NaN needs its own test because it fails both comparisons and would otherwise be returned. A
  // stored 1.7 becomes 1.
  if (std::isnan(value) || value < 0) return 0;
  if (value > 1) return 1;
  return value;
}

}  // namespace DictationSoundPreferences

}  // namespace pellumar
