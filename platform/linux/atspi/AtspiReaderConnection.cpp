#include <atspi/atspi.h>

#include "atspi/AtspiReaderConnection.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QtGlobal>

namespace pellumar::platform {

namespace {

std::mutex& atspiMutex() {
  static std::mutex mutex;
  return mutex;
}

// Whether libatspi will find an accessibility bus: one named in the environment, or one the
// session bus's accessibility service hands out.
bool accessibilityBusReachable(std::chrono::milliseconds timeout) {
  if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) return true;
  const QString name = QStringLiteral("pellumar-atspi-probe");
  bool reachable = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
      const QDBusReply<QString> reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
      reachable = reply.isValid() && !reply.value().isEmpty();
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return reachable;
}

}  // namespace

AtspiReaderConnection::AtspiReaderConnection(std::chrono::milliseconds timeout) : timeout_(timeout) {
  static std::once_flag probed;
  static bool reachable = false;
  std::call_once(probed, [&] {
    reachable = accessibilityBusReachable(std::max(timeout, std::chrono::milliseconds(1000)));
    if (reachable) reachable = atspi_init() >= 0;
  });
  available_ = reachable;
}

std::unique_lock<std::mutex> AtspiReaderConnection::lock() const {
  std::unique_lock<std::mutex> held(atspiMutex());
  // The messaging timeout is process-wide in libatspi; a read sets its own before its calls.
  atspi_set_timeout(static_cast<gint>(timeout_.count()), static_cast<gint>(std::max<long>(timeout_.count(), 1000)));
  return held;
}

}  // namespace pellumar::platform
