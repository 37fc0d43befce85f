/*
 * Persists one language profile as encoded JSON under a single settings key. The same check guards
 * both directions: save silently drops a profile that load would refuse, and load falls back to
 * English when the data is missing, undecodable or refused.
 */
#include "pellumar/core/language/LanguagePreferences.h"

#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar::LanguagePreferences {

namespace {

// Only a language the application offers may be stored, and never Hindi in Devanagari.
bool mayBeStored(const LanguageProfile& profile) {
  return LanguageCatalog::isSupported(profile.inputLanguageCode) && !profile.isDevanagariHindi();
}

}  // namespace

LanguageProfile load(const SettingsStore& defaults) {
  const auto data = defaults.dataValue(preferenceKey);
  if (!data) return LanguageProfile::english();
  const auto profile = LanguageProfile::decoded(*data);
  if (!profile || !mayBeStored(*profile)) return LanguageProfile::english();
  return *profile;
}

void save(const LanguageProfile& profile, SettingsStore& defaults) {
  if (!mayBeStored(profile)) return;
  defaults.setData(preferenceKey, profile.encoded());
}

// Tests only that bytes exist, so it is true even for data that load rejects and replaces with
// English.
bool hasSavedProfile(const SettingsStore& defaults) { return defaults.dataValue(preferenceKey).has_value(); }

void reset(SettingsStore& defaults) { defaults.removeObject(preferenceKey); }

}  // namespace pellumar::LanguagePreferences
