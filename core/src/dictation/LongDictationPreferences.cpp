#include "pellumar/core/dictation/LongDictationPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::LongDictationPreferences {

// Only a stored Boolean counts: a text such as "false" left by hand is no answer, and the default
// holds.
bool isEnabled(const SettingsStore& defaults) {
  const std::optional<QVariant> stored = defaults.object(enabledKey);
  if (!stored || stored->typeId() != QMetaType::Bool) return true;
  return stored->toBool();
}
void setEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(enabledKey, enabled); }

}  // namespace pellumar::LongDictationPreferences
