#include "portal/PortalResponse.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace pellumar::platform::portal {

std::optional<PortalResponse> readPortalResponse(const QDBusMessage& message) {
  if (message.signature() != QLatin1String("ua{sv}")) return std::nullopt;
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() != 2 || arguments.at(0).userType() != QMetaType::UInt) return std::nullopt;
  return PortalResponse{arguments.at(0).toUInt(), qdbus_cast<QVariantMap>(arguments.at(1))};
}

}  // namespace pellumar::platform::portal
