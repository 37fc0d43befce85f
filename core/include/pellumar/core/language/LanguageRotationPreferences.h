#pragma once

#include <QLatin1String>
#include <vector>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

// The stored language rotation, a JSON array of profiles.
namespace pellumar::LanguageRotationPreferences {

inline constexpr QLatin1String preferenceKey{"Pellumar.languageRotation"};

// The stored rotation, normalised; empty when absent or unreadable.
std::vector<LanguageProfile> load(const SettingsStore& defaults);
// Normalises the list and stores it (an empty array when nothing is left).
void save(const std::vector<LanguageProfile>& profiles, SettingsStore& defaults);

}  // namespace pellumar::LanguageRotationPreferences
