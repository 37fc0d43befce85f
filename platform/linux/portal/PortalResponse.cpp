/*
 * Decodes portal answers, checking types before converting, so that a malformed one yields nullopt
 * or an empty handle.
 */
#include "portal/PortalResponse.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace pellumar::platform::portal {

std::optional<PortalResponse> readPortalResponse(const QDBusMessage& message) {
  if (message.signature() != QLatin1String("ua{sv}")) return std::nullopt;
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() != 2 || arguments.at(0).userType() != QMetaType::UInt) return std::nullopt;
  return PortalResponse{arguments.at(0).toUInt(), qdbus_cast<QVariantMap>(arguments.at(1))};
}

QString sessionHandleIn(const QVariantMap& results) {
  // A missing key gives an invalid variant, which matches neither type below and ends in the empty
  // result.
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  if (handle.userType() == qMetaTypeId<QDBusObjectPath>()) return handle.value<QDBusObjectPath>().path();
  if (handle.userType() == QMetaType::QString) return handle.toString();
  return QString();
}

}  // namespace pellumar::platform::portal
