#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"

// The stored text-polish choice, with the older on/off key as its fallback.
namespace pellumar::VornPolishPreferences {

inline const QString modelChoiceKey = QStringLiteral("Pellumar.vornPolishModelChoice");
// Whether a downloaded model is chosen: written on every save, read only when no choice is usable.
inline const QString preferenceKey = QStringLiteral("Pellumar.vornPolishEnabled");
// The folder of a retired model generation inside the models folder.
inline const QString removedV3DirectoryName = QStringLiteral("vorn-polish-v3-4bit");

// The stored choice; the retired "v3" reads as v22; with no usable choice the on/off key decides
// (on: v22, off: the system model), and with neither key the choice is rules.
VornPolishModelChoice loadChoice(const SettingsStore& defaults);
// Stores the choice's raw value and whether it is a downloaded model.
void save(VornPolishModelChoice choice, SettingsStore& defaults);
// Stores only the on/off value.
void save(bool enabled, SettingsStore& defaults);
// Whether the current choice is a downloaded model.
bool load(const SettingsStore& defaults);

// Run at every launch: rewrites a stored "v3" to "v22" and removes the retired generation's folder
// from the models folder. True when that folder was removed.
bool retireV3(const std::optional<QString>& modelsDirectory, SettingsStore& defaults);

}  // namespace pellumar::VornPolishPreferences
