#pragma once

#include <QString>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/enhance/VornIntelligencePreferences.h"
#include "pellumar/core/text/refine/InstantRefinePreferences.h"

// The user's formatting mode in the settings store, derived once per installation from the
// instant-refine and enhancement levels it replaces.
namespace pellumar::TranscriptFormattingPreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.formatting.mode");
inline const QString migratedKey = QStringLiteral("Pellumar.formatting.migrated");
// The older levels the migration reads and leaves in place; their own preferences own the keys.
inline const QString& legacyInstantRefineKey = InstantRefinePreferences::preferenceKey;
inline const QString& legacyVornIntelligenceKey = VornIntelligencePreferences::modeKey;
// The spoken-commands switch, turned on by the migration of the agent-prompt level.
inline const QString& voiceCommandsKey = LocalVoiceCommandPreferences::preferenceKey;

// The stored mode, after the migration: nothing stored is clean, the retired "cloud" is smart, and
// any text that is no mode is clean.
TranscriptFormattingMode load(SettingsStore& defaults);
// The stored mode read the same way, without the migration: for readers that run after the
// launch has migrated (the migration runs once at start).
TranscriptFormattingMode read(const SettingsStore& defaults);
// Stores the mode and marks the migration done, so that a mode the user chose is never replaced by
// one derived from the older levels.
void save(TranscriptFormattingMode mode, SettingsStore& defaults);
// Once per store: writes the mode the older levels give (smart for any enhancement; otherwise off or
// clean, the agent-prompt level also turning spoken commands on) and sets the migrated flag. When
// neither older level is stored, a stored mode is kept; with nothing stored at all it writes clean.
void migrateIfNeeded(SettingsStore& defaults);

}  // namespace pellumar::TranscriptFormattingPreferences
