/*
 * Clears the stored settings of removed features and returns how many keys were found. Keys are
 * gathered first and removed afterwards, so a second run returns 0.
 */
#include "pellumar/core/settings/RemovedFeaturePreferences.h"

namespace pellumar::RemovedFeaturePreferences {

int removeAgenticMode(SettingsStore& defaults) {
  QStringList collected;
  for (const QString& key : defaults.allKeys()) {
    // The final dot in the prefix spares keys that merely begin with the same word.
    if (key == QLatin1String("Pellumar.agenticModeEnabled") || key.startsWith(QLatin1String("Pellumar.agenticMode."))) {
      collected.append(key);
    }
  }
  for (const QString& key : collected) defaults.removeObject(key);
  return static_cast<int>(collected.size());
}

int removeCommandAndWriteModes(SettingsStore& defaults) {
  QStringList noted;
  for (const QLatin1String key : commandAndWriteModeKeys) {
    if (defaults.contains(key)) noted.append(key);
  }
  for (const QString& key : noted) defaults.removeObject(key);
  return static_cast<int>(noted.size());
}

}  // namespace pellumar::RemovedFeaturePreferences
