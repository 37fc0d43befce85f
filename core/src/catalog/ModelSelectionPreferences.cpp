/*
 * Keeps the chosen model in the settings as its id alone and looks that id up in the catalogue on
 * loading, so a missing key gives no model.
 */
#include "pellumar/core/catalog/ModelSelectionPreferences.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::ModelSelectionPreferences {

std::optional<VerifiedModel> load(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(preferenceKey);
  if (!stored) return std::nullopt;
  return VerifiedModelCatalog::model(*stored);
}

void save(const VerifiedModel& model, SettingsStore& defaults) { defaults.setString(preferenceKey, model.id); }

void clear(SettingsStore& defaults) { defaults.removeObject(preferenceKey); }

}  // namespace pellumar::ModelSelectionPreferences
