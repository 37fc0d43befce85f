/*
 * Stores one tone per context in the settings. A read tries the context's own key, then the shared
 * key, and ends at neutral, while a write touches the context's key alone.
 */
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"

namespace pellumar::TranscriptTonePreferences {

QString key(ToneContext context) { return preferenceKey + QLatin1Char('.') + ToneContexts::toString(context); }

TranscriptTone load(ToneContext context, const SettingsStore& defaults) {
  for (const QString& stored : {key(context), preferenceKey}) {
    if (const auto text = defaults.stringValue(stored)) {
      // A stored string that names no tone is skipped like a missing one, so the next key still
      // gets its turn.
      if (const auto tone = TranscriptTones::fromString(*text)) return *tone;
    }
  }
  return TranscriptTone::neutral;
}

bool hasExplicitChoice(ToneContext context, const SettingsStore& defaults) {
  return defaults.stringValue(key(context)).has_value() || defaults.stringValue(preferenceKey).has_value();
}

void save(TranscriptTone tone, ToneContext context, SettingsStore& defaults) {
  defaults.setString(key(context), TranscriptTones::toString(tone));
}

}  // namespace pellumar::TranscriptTonePreferences
