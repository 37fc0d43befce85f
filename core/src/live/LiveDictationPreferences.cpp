/*
 * Reads and writes the live dictation switches in a settings store that the caller passes in.
 * Nothing is cached here, and a key that is absent or holds neither a boolean nor a number reads
 * as off.
 */
#include "pellumar/core/live/LiveDictationPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::LiveDictationPreferences {

bool isPreviewEnabled(const SettingsStore& defaults) { return defaults.boolValue(previewKey).value_or(false); }
bool isCommitOnPauseEnabled(const SettingsStore& defaults) { return defaults.boolValue(commitOnPauseKey).value_or(false); }
bool isNemotronStreamingEnabled(const SettingsStore& defaults) {
  return defaults.boolValue(nemotronStreamingKey).value_or(false);
}
void setPreviewEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(previewKey, enabled); }
void setCommitOnPauseEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(commitOnPauseKey, enabled); }
void setNemotronStreamingEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(nemotronStreamingKey, enabled); }

// Smart formatting and review before insertion each rule the preview out. The stored preview
// switch is not consulted here.
bool shouldInsertPreview(TranscriptFormattingMode formattingMode, bool reviewBeforeInsert) {
  return formattingMode != TranscriptFormattingMode::smart && !reviewBeforeInsert;
}

}  // namespace pellumar::LiveDictationPreferences
