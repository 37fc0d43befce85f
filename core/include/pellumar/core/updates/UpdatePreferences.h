#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/updates/UpdateChannel.h"

// The update choices, kept in the settings store of the running identity.
namespace pellumar::UpdatePreferences {

inline const QString automaticKey = QStringLiteral("Pellumar.updates.automatic");
inline const QString channelKey = QStringLiteral("Pellumar.updates.channel");
inline const QString lastCheckKey = QStringLiteral("Pellumar.updates.lastCheck");

// Automatic checks are on unless the switch is stored and off.
bool isAutomaticEnabled(const SettingsStore& defaults);
void setAutomaticEnabled(bool enabled, SettingsStore& defaults);
// Beta only for the stored text "beta" exactly; anything else, or nothing, is stable.
UpdateChannel channel(const SettingsStore& defaults);
void setChannel(UpdateChannel channel, SettingsStore& defaults);
// The last check, stored in seconds since 1970; none unless the number is above 0.
std::optional<QDateTime> lastCheck(const SettingsStore& defaults);

}  // namespace pellumar::UpdatePreferences
