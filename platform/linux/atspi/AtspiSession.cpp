#include "atspi/AtspiSession.h"

#include <atspi/atspi.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace pellumar::platform::atspi {

namespace {

// Whether libatspi will find an accessibility bus: one named in the environment, or one the
// session bus's accessibility service hands out.
// With `autoStart` false a stopped bus stays stopped: the question is whether it runs.
bool accessibilityBusReachable(std::chrono::milliseconds timeout, bool autoStart = true) {
  if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) return true;
  const QString name = QStringLiteral("pellumar-atspi-probe");
  bool reachable = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
      call.setAutoStartService(autoStart);
      const QDBusReply<QString> reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
      reachable = reply.isValid() && !reply.value().isEmpty();
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return reachable;
}

std::recursive_mutex& atspiMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

bool ensureAtspiSession() {
  static std::mutex mutex;
  static bool joined = false;
  const std::lock_guard<std::mutex> held(mutex);
  if (joined) return true;
  if (!accessibilityBusReachable(std::chrono::milliseconds(1000))) return false;
  // 1 means an earlier caller of this process joined already.
  const int status = atspi_init();
  joined = status == 0 || status == 1;
  return joined;
}

bool accessibilityBusAnswers() {
  return accessibilityBusReachable(std::chrono::milliseconds(250), false) && ensureAtspiSession();
}

std::unique_lock<std::recursive_mutex> lockAtspi(std::chrono::milliseconds timeout) {
  std::unique_lock<std::recursive_mutex> held(atspiMutex());
  atspi_set_timeout(static_cast<gint>(timeout.count()), static_cast<gint>(std::max<long>(timeout.count(), 1000)));
  return held;
}

}  // namespace pellumar::platform::atspi
