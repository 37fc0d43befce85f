/*
 * Keeps the chosen refine mode in the settings store as its raw string; clean is the answer when
 * nothing is stored or the stored string matches no mode.
 */
#include "pellumar/core/text/refine/InstantRefinePreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::InstantRefinePreferences {

InstantRefineMode load(const SettingsStore& defaults) {
  const std::optional<QString> stored = defaults.stringValue(preferenceKey);
  if (!stored) return InstantRefineMode::clean;
  return InstantRefineModes::fromString(*stored).value_or(InstantRefineMode::clean);
}

void save(InstantRefineMode mode, SettingsStore& defaults) {
  defaults.setString(preferenceKey, InstantRefineModes::toString(mode));
}

}  // namespace pellumar::InstantRefinePreferences
