#pragma once

#include "pellumar/core/text/TranscriptFormattingMode.h"

#include <QString>

namespace pellumar {

class SettingsStore;

// The three switches of the live preview; an absent key reads as false.
namespace LiveDictationPreferences {

inline const QString previewKey = QStringLiteral("Pellumar.livePreviewEnabled");
inline const QString commitOnPauseKey = QStringLiteral("Pellumar.commitOnPauseEnabled");
inline const QString nemotronStreamingKey = QStringLiteral("Pellumar.nemotronStreamingPreviewEnabled");

bool isPreviewEnabled(const SettingsStore& defaults);
bool isCommitOnPauseEnabled(const SettingsStore& defaults);
bool isNemotronStreamingEnabled(const SettingsStore& defaults);
void setPreviewEnabled(bool enabled, SettingsStore& defaults);
void setCommitOnPauseEnabled(bool enabled, SettingsStore& defaults);
void setNemotronStreamingEnabled(bool enabled, SettingsStore& defaults);

// Committed live text may go into the target while dictating only when nothing will rewrite it
// afterwards (no smart formatting) and the user does not review before insertion.
bool shouldInsertPreview(TranscriptFormattingMode formattingMode, bool reviewBeforeInsert);

}  // namespace LiveDictationPreferences

}  // namespace pellumar
