#pragma once

#include <QString>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::DictationURLPreferences {

// Whether links may drive dictation; kept in the process's standard store, off when absent.
inline const QString enabledKey = QStringLiteral("Pellumar.links.enabled");

inline bool isEnabled(const SettingsStore& defaults) { return defaults.boolValue(enabledKey).value_or(false); }
inline void setEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(enabledKey, enabled); }

}  // namespace pellumar::DictationURLPreferences
