#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <optional>

namespace pellumar {

// Which builds an update check may offer: released ones only, or the earlier ones too.
enum class UpdateChannel { stable, beta };

namespace UpdateChannels {

inline constexpr UpdateChannel all[] = {UpdateChannel::stable, UpdateChannel::beta};

// The stored raw value ("stable", "beta").
QString toString(UpdateChannel channel);
std::optional<UpdateChannel> fromString(const QString& raw);
QString displayName(UpdateChannel channel);
QString detail(UpdateChannel channel);
// The feed channels a check may take builds from besides the released ones: none for stable.
QSet<QString> allowedUpdateChannels(UpdateChannel channel);

}  // namespace UpdateChannels

}  // namespace pellumar
