/*
 * Makes the tokens and request paths that tie portal answers to their calls. Request and session
 * tokens draw on one atomic counter.
 */
#include "portal/PortalRequestPath.h"

#include <atomic>

namespace pellumar::platform::portal {

namespace requestpath {
std::atomic<quint64> counter{0};

// fetch_add returns the old value, hence the + 1: "gs" first gives pellumar_gs_1, then "gss" gives
// pellumar_gss_2.
QString nextToken(const QString& prefix) {
  return QStringLiteral("pellumar_%1_%2").arg(prefix).arg(counter.fetch_add(1) + 1);
}
}  // namespace requestpath

PortalRequestPath nextRequestPath(const QDBusConnection& bus, const QString& prefix) {
  PortalRequestPath request;
  request.token = requestpath::nextToken(prefix);
  // ":1.42" becomes "1_42", as the portal writes the sender into the path.
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  request.path = QStringLiteral("%1/request/%2/%3").arg(desktopPath, sender, request.token);
  return request;
}

QString nextSessionToken(const QString& prefix) { return requestpath::nextToken(prefix); }

}  // namespace pellumar::platform::portal
