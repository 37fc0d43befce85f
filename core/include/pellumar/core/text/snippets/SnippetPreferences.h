#pragma once

#include <QList>
#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"

// The user's snippet library in the settings store: the UTF-8 JSON array of the snippets, stored as
// data, in the user's order (which matching uses for its last tie-breaks).
namespace pellumar::SnippetPreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.voiceSnippets");
// The most snippets the library lets the user keep; load and save do not enforce it.
inline constexpr int limit = 50;

// Every snippet that reads, disabled ones and ones for other applications included, in stored order.
// An element that does not read is skipped and logged; stored data that is not a JSON array reads as
// no snippets and is logged. Loading never writes: whatever was stored stays until the next save.
QList<VoiceSnippet> load(const SettingsStore& defaults);
// Replaces the stored library with `snippets`, in their order. A text that is not valid Unicode (a
// lone surrogate, say, from a pasted or imported text) has no UTF-8 form: it would be stored
// changed, so the whole save is refused with a sentence naming the snippet, and the stored library
// stays as it was.
Status<QString> save(const QList<VoiceSnippet>& snippets, SettingsStore& defaults);

}  // namespace pellumar::SnippetPreferences
