#pragma once

#include <QString>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/tone/ToneContext.h"
#include "pellumar/core/text/tone/TranscriptTone.h"

// The tone chosen for each kind of message, with one shared tone for the kinds without a choice.
namespace pellumar::TranscriptTonePreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.formatting.tone");

// "Pellumar.formatting.tone." followed by the context's raw value.
QString key(ToneContext context);

// The context's own tone, else the shared one, else neutral.
TranscriptTone load(ToneContext context, const SettingsStore& defaults);
// Whether either key holds any text, a tone's name or not.
bool hasExplicitChoice(ToneContext context, const SettingsStore& defaults);
// Writes the context's own key only.
void save(TranscriptTone tone, ToneContext context, SettingsStore& defaults);

}  // namespace pellumar::TranscriptTonePreferences
