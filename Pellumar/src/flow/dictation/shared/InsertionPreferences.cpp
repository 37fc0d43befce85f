#include "flow/dictation/shared/InsertionPreferences.h"

namespace pellumar::app::InsertionPreferences {

bool copyOnly(const SettingsStore& defaults) { return defaults.boolValue(copyOnlyKey).value_or(false); }

bool reviewBeforeInsert(const SettingsStore& defaults) {
  return defaults.boolValue(reviewBeforeInsertKey).value_or(false);
}

bool restoreClipboard(const SettingsStore& defaults) {
  // Only a stored value can turn restoring off; a key of another kind reads as false, as a stored
  // flag that is not a flag would.
  if (!defaults.contains(restoreClipboardKey)) return true;
  return defaults.boolValue(restoreClipboardKey).value_or(false);
}

InsertionAppRules appRules(const SettingsStore& defaults) {
  return InsertionAppRules::decoded(defaults.dataValue(appRulesKey));
}

bool saveAppRules(const InsertionAppRules& rules, SettingsStore& defaults) {
  return saveEncodedAppRules(rules.encoded(), defaults);
}

bool saveEncodedAppRules(const std::optional<QByteArray>& encoded, SettingsStore& defaults) {
  if (!encoded) return false;
  defaults.setData(appRulesKey, *encoded);
  return true;
}

}  // namespace pellumar::app::InsertionPreferences
