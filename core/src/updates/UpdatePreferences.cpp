/*
 * Reads and writes the update settings in a store the caller passes in, replacing missing or
 * unusable values with defaults; automatic updates are on until switched off.
 */
#include "pellumar/core/updates/UpdatePreferences.h"

#include <cmath>

namespace pellumar::UpdatePreferences {

bool isAutomaticEnabled(const SettingsStore& defaults) { return defaults.boolValue(automaticKey).value_or(true); }

void setAutomaticEnabled(bool enabled, SettingsStore& defaults) { defaults.setBool(automaticKey, enabled); }

UpdateChannel channel(const SettingsStore& defaults) {
  // A missing or unknown name falls back to stable.
  return defaults.stringValue(channelKey) == QStringLiteral("beta") ? UpdateChannel::beta : UpdateChannel::stable;
}

void setChannel(UpdateChannel channel, SettingsStore& defaults) {
  defaults.setString(channelKey, UpdateChannels::toString(channel));
}

std::optional<QDateTime> lastCheck(const SettingsStore& defaults) {
  const auto seconds = defaults.doubleValue(lastCheckKey);
  // Zero, negative and non-finite times count as no check; 1.5 becomes 1500 ms after the epoch.
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*seconds * 1000.0), Qt::UTC);
}

}  // namespace pellumar::UpdatePreferences
