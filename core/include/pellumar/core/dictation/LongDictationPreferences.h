#pragma once

#include <QString>

namespace pellumar {

class SettingsStore;

// The switch that lets a long dictation be decoded in windows while the user still speaks; on
// when nothing is stored.
namespace LongDictationPreferences {

inline const QString enabledKey = QStringLiteral("Pellumar.longDictation.enabled");

bool isEnabled(const SettingsStore& defaults);
void setEnabled(bool enabled, SettingsStore& defaults);

}  // namespace LongDictationPreferences

}  // namespace pellumar
