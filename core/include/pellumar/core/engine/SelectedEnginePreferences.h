#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

// The user's choice of engine per language profile: one dictionary in the settings store, keyed by
// the profile's identifier, whose values are engine identifiers.
namespace pellumar::SelectedEnginePreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.selectedEngineIDs");

// The profile's stored choice. A stored value that is not a dictionary of texts is no choice for
// any profile. Takes no lock.
std::optional<QString> load(const LanguageProfile& profile, const SettingsStore& defaults);
// Stores the choice; a malformed stored value is replaced by a fresh dictionary.
void save(const QString& engineID, const LanguageProfile& profile, SettingsStore& defaults);
// Removes the profile's entry; leaves a malformed stored value alone.
void clear(const LanguageProfile& profile, SettingsStore& defaults);
// Rewrites an outdated choice of the profile (a retired Hinglish model, the legacy "whisper"), or,
// without a choice, adopts the single Whisper model chosen before choices were kept per profile.
// Answers whether anything was written; the old single choice itself is left as it is.
bool migrateLegacyWhisperSelectionIfNeeded(const LanguageProfile& profile, SettingsStore& defaults);

}  // namespace pellumar::SelectedEnginePreferences
