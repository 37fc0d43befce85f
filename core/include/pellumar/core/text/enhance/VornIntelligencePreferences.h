#pragma once

#include <QString>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/refine/VornIntelligenceMode.h"

// The stored level of the rule-based enhancement.
namespace pellumar::VornIntelligencePreferences {

inline const QString modeKey = QStringLiteral("Pellumar.vornIntelligence.mode");

// `off` when the key is missing or holds anything but a mode's raw value.
VornIntelligenceMode load(const SettingsStore& defaults);
void save(VornIntelligenceMode mode, SettingsStore& defaults);

}  // namespace pellumar::VornIntelligencePreferences
