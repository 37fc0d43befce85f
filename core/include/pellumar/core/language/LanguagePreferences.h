#pragma once

#include <QLatin1String>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

// The stored current language profile. Nothing is cached: every read goes to the store.
namespace pellumar::LanguagePreferences {

inline constexpr QLatin1String preferenceKey{"Pellumar.languageProfile"};

// The current profile; English when nothing readable is stored, when the stored language is not
// offered, or when it is Hindi in Devanagari.
LanguageProfile load(const SettingsStore& defaults);
// Stores the profile unless its language is not offered or it is Hindi in Devanagari; then the
// stored value stays as it was.
void save(const LanguageProfile& profile, SettingsStore& defaults);
// Whether a choice was stored before, readable or not.
bool hasSavedProfile(const SettingsStore& defaults);
void reset(SettingsStore& defaults);

}  // namespace pellumar::LanguagePreferences
