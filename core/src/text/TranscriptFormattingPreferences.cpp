/*
 * Keeps the formatting mode in the settings and carries two older levels over into it once. load
 * migrates before it reads, while read takes the store as const and only interprets what is there.
 * The flag under migratedKey ends the migration for good, and save sets it too, so that a later
 * load cannot replace the saved mode with the older levels.
 */
#include "pellumar/core/text/TranscriptFormattingPreferences.h"

namespace pellumar::TranscriptFormattingPreferences {

TranscriptFormattingMode load(SettingsStore& defaults) {
  migrateIfNeeded(defaults);
  return read(defaults);
}

TranscriptFormattingMode read(const SettingsStore& defaults) {
  const std::optional<QString> stored = defaults.stringValue(preferenceKey);
  // A missing mode and a name that fromString does not know both end up as clean.
  if (!stored) return TranscriptFormattingMode::clean;
  if (*stored == QLatin1String("cloud")) return TranscriptFormattingMode::smart;
  return TranscriptFormattingModes::fromString(*stored).value_or(TranscriptFormattingMode::clean);
}

void save(TranscriptFormattingMode mode, SettingsStore& defaults) {
  defaults.setString(preferenceKey, TranscriptFormattingModes::toString(mode));
  defaults.setBool(migratedKey, true);
}

void migrateIfNeeded(SettingsStore& defaults) {
  if (defaults.boolValue(migratedKey).value_or(false)) return;
  // Only what the older levels hold is migrated: a mode stored while neither is set (by a build
  // that wrote the mode without the flag) is the user's and stays.
  const bool olderLevelStored = defaults.contains(legacyInstantRefineKey) || defaults.contains(legacyVornIntelligenceKey);
  if (!olderLevelStored && defaults.contains(preferenceKey)) {
    defaults.setBool(migratedKey, true);
    return;
  }

  // From here on the older levels decide, and a mode already stored beside them is overwritten.
  const InstantRefineMode instantRefine = InstantRefinePreferences::load(defaults);
  const std::optional<VornIntelligenceMode> vornIntelligence =
      VornIntelligenceModes::fromString(defaults.stringValue(legacyVornIntelligenceKey).value_or(QString()));
  const TranscriptFormattingMode mode = TranscriptFormattingModes::from(instantRefine, vornIntelligence);

  // The agentPrompt level has no mode of its own and folds into clean, so voice commands are
  // switched on to go with it. When the intelligence level already led to smart, that setting is
  // left alone.
  if (mode == TranscriptFormattingMode::clean && instantRefine == InstantRefineMode::agentPrompt) {
    LocalVoiceCommandPreferences::setEnabled(true, defaults);
  }
  defaults.setString(preferenceKey, TranscriptFormattingModes::toString(mode));
  defaults.setBool(migratedKey, true);
}

}  // namespace pellumar::TranscriptFormattingPreferences
