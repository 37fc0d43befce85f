#pragma once

#include <QDBusConnection>
#include <QString>

namespace pellumar::platform::portal {

inline const QString desktopService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal answers a call later, with a Response signal on a request object whose path it
// builds from the caller's unique name and the caller's handle token. The caller subscribes to
// that path before it calls, so that no answer can come before anyone listens.
struct PortalRequestPath {
  QString token;
  QString path;
};

// A token of this process, unique among its calls, and the request path it leads to on `bus`.
PortalRequestPath nextRequestPath(const QDBusConnection& bus, const QString& prefix);
// A session handle token of this process, unique among its sessions.
QString nextSessionToken(const QString& prefix);

}  // namespace pellumar::platform::portal
