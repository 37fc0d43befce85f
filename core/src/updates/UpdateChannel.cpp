/*
 * Maps the two update channels to their stored names, their translated texts and the set of
 * channel names an updater may use.
 */
#include "pellumar/core/updates/UpdateChannel.h"

namespace pellumar::UpdateChannels {

QString toString(UpdateChannel channel) {
  return channel == UpdateChannel::beta ? QStringLiteral("beta") : QStringLiteral("stable");
}

std::optional<UpdateChannel> fromString(const QString& raw) {
  // Comparing against toString() keeps both directions in step. The match is exact, so "Beta"
  // yields nothing.
  for (UpdateChannel channel : all) {
    if (toString(channel) == raw) return channel;
  }
  return std::nullopt;
}

QString displayName(UpdateChannel channel) {
  return channel == UpdateChannel::beta ? QCoreApplication::translate("UpdateChannel", "Beta")
                                        : QCoreApplication::translate("UpdateChannel", "Stable");
}

QString detail(UpdateChannel channel) {
  return channel == UpdateChannel::beta
             ? QCoreApplication::translate("UpdateChannel", "Earlier access, with a higher chance of rough edges.")
             : QCoreApplication::translate("UpdateChannel", "Released builds only.");
}

// Stable is expressed as an empty set, not as a set holding "stable".
QSet<QString> allowedUpdateChannels(UpdateChannel channel) {
  if (channel == UpdateChannel::beta) return {QStringLiteral("beta")};
  return {};
}

}  // namespace pellumar::UpdateChannels
