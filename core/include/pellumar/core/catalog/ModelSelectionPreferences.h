#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// The Whisper model the user selected, stored by its catalogue identifier. Absent means none was
// chosen. A stored identifier is never rewritten here, even when no entry knows it.
namespace pellumar::ModelSelectionPreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.selectedModelID");

// The catalogue entry (retired ones included) of the stored identifier.
std::optional<VerifiedModel> load(const SettingsStore& defaults);
void save(const VerifiedModel& model, SettingsStore& defaults);
void clear(SettingsStore& defaults);

}  // namespace pellumar::ModelSelectionPreferences
