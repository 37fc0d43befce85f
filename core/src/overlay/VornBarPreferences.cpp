/*
 * Stores the bar's size and whether it shows at all times. Sizes are clamped both when written and
 * when read, so a stored value outside the limits does not reach the caller.
 */
#include "pellumar/core/overlay/VornBarPreferences.h"

#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::VornBarPreferences {

// Each side falls back on its own: a stored width with no height is paired with the standard
// height.
VornBarSize size(std::optional<double> width, std::optional<double> height) {
  const VornBarSize standard = VornBarSize::standard();
  return VornBarSize{width.value_or(standard.width), height.value_or(standard.height)}.clamped();
}

VornBarSize size(const SettingsStore& defaults) {
  return size(defaults.doubleValue(widthKey), defaults.doubleValue(heightKey));
}

void setSize(const VornBarSize& size, SettingsStore& defaults) {
  const VornBarSize clamped = size.clamped();
  defaults.setDouble(widthKey, clamped.width);
  defaults.setDouble(heightKey, clamped.height);
}

// Removing the keys makes later reads follow the standard size, whatever it then is.
void resetSize(SettingsStore& defaults) {
  defaults.removeObject(widthKey);
  defaults.removeObject(heightKey);
}

bool showsAtAllTimes(const SettingsStore& defaults) { return defaults.boolValue(showsAtAllTimesKey).value_or(false); }

void setShowsAtAllTimes(bool showsAtAllTimes, SettingsStore& defaults) {
  defaults.setBool(showsAtAllTimesKey, showsAtAllTimes);
}

void migrateDefaultIfNeeded(SettingsStore& defaults, const SettingsStore& standardStore) {
  if (defaults.contains(defaultMigrationKey)) return;
  // Turns the setting on only where onboarding is complete and no choice is stored; an explicit
  // off stays off.
  if (!defaults.contains(showsAtAllTimesKey) && OnboardingPreferences::isComplete(defaults, standardStore)) {
    defaults.setBool(showsAtAllTimesKey, true);
  }
  defaults.setBool(defaultMigrationKey, true);
}

}  // namespace pellumar::VornBarPreferences
