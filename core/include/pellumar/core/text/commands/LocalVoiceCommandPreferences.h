#pragma once

#include <QString>

namespace pellumar {

class SettingsStore;

// The on/off switch of spoken commands. Off until the user turns it on.
namespace LocalVoiceCommandPreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.localVoiceCommandsEnabled");

// The stored boolean; false when nothing (or no boolean) is stored.
bool isEnabled(const SettingsStore& defaults);
void setEnabled(bool enabled, SettingsStore& defaults);

}  // namespace LocalVoiceCommandPreferences

}  // namespace pellumar
