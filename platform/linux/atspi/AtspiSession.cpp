#include "atspi/AtspiSession.h"

#include <atspi/atspi.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

#include <sys/stat.h>

namespace pellumar::platform::atspi {

namespace {

// Whether the session bus can be reached without starting one: libdbus, given no address, forks
// dbus-launch to make a bus, and that child can hang the caller for good.
bool sessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  struct stat status {};
  return ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &status) == 0 &&
         S_ISSOCK(status.st_mode);
}

// Whether libatspi will find an accessibility bus: one named in the environment, or one the
// session bus's accessibility service hands out.
// With `autoStart` false a stopped bus stays stopped: the question is whether it runs.
// The permission watch asks once a second, so the probe keeps its one session-bus connection
// instead of making a new one each time; a connection the bus dropped is made again.
bool accessibilityBusReachable(std::chrono::milliseconds timeout, bool autoStart = true) {
  if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) return true;
  if (!sessionBusKnown()) return false;
  static std::mutex probeMutex;
  const std::lock_guard<std::mutex> held(probeMutex);
  const QString name = QStringLiteral("pellumar-atspi-probe");
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  if (!bus.isConnected()) {
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                     QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
  call.setAutoStartService(autoStart);
  const QDBusReply<QString> reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
  return reply.isValid() && !reply.value().isEmpty();
}

std::recursive_mutex& atspiMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// The references given back while the lock was held elsewhere; a lock of its own, held only to
// add or take them.
struct Releases {
  std::mutex mutex;
  std::vector<gpointer> objects;
};

Releases& releases() {
  static Releases pending;
  return pending;
}

// With the lock held.
void giveBackReleases() {
  std::vector<gpointer> objects;
  {
    const std::lock_guard<std::mutex> held(releases().mutex);
    objects.swap(releases().objects);
  }
  for (gpointer object : objects) g_object_unref(object);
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
  giveBackReleases();
  atspi_set_timeout(static_cast<gint>(timeout.count()), static_cast<gint>(std::max<long>(timeout.count(), 1000)));
  return held;
}

void unrefWithoutWaiting(void* object) {
  if (!object) return;
  const std::unique_lock<std::recursive_mutex> held(atspiMutex(), std::try_to_lock);
  if (held.owns_lock()) {
    giveBackReleases();
    g_object_unref(object);
    return;
  }
  const std::lock_guard<std::mutex> adding(releases().mutex);
  releases().objects.push_back(object);
}

}  // namespace pellumar::platform::atspi
