/*
 * Binds global shortcuts through the desktop portal over D-Bus and passes its key signals on as Qt
 * signals. check() has to find the interface first, or bind() only reports failure. A first bind
 * sends CreateSession, and requestAnswered then leads on to callBind; while session_ is kept,
 * later binds go straight to callBind. One request at a time is listened to, its path in
 * pendingRequest_, and answers for another path are dropped.
 */
#include "pellumar/platform/portal/GlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QVariantMap>

#include "pellumar/core/base/Log.h"
#include "portal/PortalRequestPath.h"
#include "portal/PortalResponse.h"

PELLUMAR_LOG_CATEGORY(shortcutsPortalLog, "GlobalShortcutsPortal")

namespace pellumar::platform {

namespace globalshortcuts {
const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Bounds the wait in check(): a portal that hangs this long gives an error reply and so counts as
// absent.
constexpr int checkTimeoutMilliseconds = 5000;

// One shortcut as BindShortcuts takes it: (sa{sv}), its id and its properties.
struct ShortcutEntry {
  QString id;
  QVariantMap properties;
};

// Qt derives the type's D-Bus signature from what is written here, so the id has to come before
// the properties, and operator>> has to read them in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

// A shortcut with id "dictate", description "Dictate" and no trigger becomes ("dictate",
// {description: "Dictate"}). An empty input gives an empty list.
QList<ShortcutEntry> shortcutList(const QList<GlobalShortcutsPortal::Shortcut>& shortcuts) {
  QList<ShortcutEntry> entries;
  for (const auto& shortcut : shortcuts) {
    ShortcutEntry entry{shortcut.id, {{QStringLiteral("description"), shortcut.description}}};
    // Without a preference the key is left out altogether, not sent with an empty text.
    if (!shortcut.preferredTrigger.isEmpty()) {
      entry.properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
    }
    entries.push_back(entry);
  }
  return entries;
}
}  // namespace globalshortcuts
}  // namespace pellumar::platform

// QVariant::fromValue in callBind needs this. It has to stand outside the namespaces and after the
// complete type.
Q_DECLARE_METATYPE(pellumar::platform::globalshortcuts::ShortcutEntry)

namespace pellumar::platform {

GlobalShortcutsPortal::GlobalShortcutsPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), portalOwner_(portal::desktopService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
  // Both the entry and its list must be registered before callBind sends one, since QtDBus cannot
  // marshal a type it does not know.
  qDBusRegisterMetaType<globalshortcuts::ShortcutEntry>();
  qDBusRegisterMetaType<QList<globalshortcuts::ShortcutEntry>>();
  // A portal that leaves the bus never answers what it was asked, and its session went with it.
  connect(&portalOwner_, &QDBusServiceWatcher::serviceUnregistered, this, &GlobalShortcutsPortal::portalLeft);
}

// Clearing session_ makes the next bind create a new session instead of using a handle that died
// with the portal. With no bind under way nothing is emitted.
void GlobalShortcutsPortal::portalLeft() {
  session_.clear();
  if (!binding_) return;
  qCWarning(shortcutsPortalLog, "The portal left the bus before it answered a shortcut request: nothing is bound");
  bindFailed();
}

// The state is reset before the signal goes out, so that a slot calling bind() from it starts
// clean and does not have its new request dropped here.
void GlobalShortcutsPortal::bindFailed() {
  listen(QString());
  binding_ = false;
  emit bound(false);
}

// Leaves binding_ alone and emits nothing: the bind that replaces this request reports for both.
void GlobalShortcutsPortal::closePendingRequest() {
  if (pendingRequest_.isEmpty()) return;
  // Nothing waits on the reply: a request already answered or gone has nothing left to close.
  bus_.send(QDBusMessage::createMethodCall(portal::desktopService, pendingRequest_, portal::requestInterface,
                                           QStringLiteral("Close")));
  listen(QString());
}

// The answer comes later, except without a bus connection, when it is given before this returns.
// availabilityChanged is emitted only when the value differs from the last one.
void GlobalShortcutsPortal::check() {
  auto answer = [this](GlobalShortcutsAvailability availability) {
    if (availability == availability_) return;
    availability_ = availability;
    emit availabilityChanged(availability);
  };
  if (!bus_.isConnected()) {
    answer(GlobalShortcutsAvailability::absent);
    return;
  }
  QDBusMessage read = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath,
                                                     globalshortcuts::propertiesInterface, QStringLiteral("Get"));
  // Reading the property only tests that the interface exists; the version number itself is not
  // looked at.
  read << globalshortcuts::interfaceName << QStringLiteral("version");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read, globalshortcuts::checkTimeoutMilliseconds), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [answer](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    // No portal, or a portal without the interface, both mean the desktop cannot give one.
    answer(done->isError() ? GlobalShortcutsAvailability::absent : GlobalShortcutsAvailability::available);
  });
}

// Moves the Response subscription to the given path; an empty path just ends it. The old path is
// needed to disconnect, so it is overwritten only afterwards.
void GlobalShortcutsPortal::listen(const QString& path) {
  if (!pendingRequest_.isEmpty()) {
    bus_.disconnect(portal::desktopService, pendingRequest_, portal::requestInterface, QStringLiteral("Response"), this,
                    SLOT(requestAnswered(QDBusMessage)));
  }
  pendingRequest_ = path;
  if (!path.isEmpty()) {
    bus_.connect(portal::desktopService, path, portal::requestInterface, QStringLiteral("Response"), this,
                 SLOT(requestAnswered(QDBusMessage)));
  }
}

void GlobalShortcutsPortal::bind(const QList<Shortcut>& shortcuts) {
  if (availability_ != GlobalShortcutsAvailability::available) {
    emit bound(false);
    return;
  }
  // A bind still pending asks the user about shortcuts these replace; its answer, should it come
  // still, is for a request no longer listened to.
  if (binding_) closePendingRequest();
  // Kept in a member because a new session is answered later, and callBind reads them only then.
  shortcuts_ = shortcuts;
  binding_ = true;
  if (!session_.isEmpty()) {
    callBind();
    return;
  }
  const auto request = portal::nextRequestPath(bus_, QStringLiteral("gs"));
  listen(request.path);
  QDBusMessage message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath,
                                                        globalshortcuts::interfaceName, QStringLiteral("CreateSession"));
  message << QVariantMap{{QStringLiteral("handle_token"), request.token},
                         {QStringLiteral("session_handle_token"), portal::nextSessionToken(QStringLiteral("gss"))}};
  // A successful reply means only that the request was taken; the outcome comes through
  // requestAnswered. An error after portalLeft finds pendingRequest_ empty and so emits no second
  // bound(false).
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path = request.path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    // The call of a request since replaced by a newer bind speaks for nothing.
    if (!done->isError() || path != pendingRequest_) return;
    bindFailed();
  });
}

// Needs a session_ already set, and sends whatever shortcuts_ holds at this moment.
void GlobalShortcutsPortal::callBind() {
  const auto request = portal::nextRequestPath(bus_, QStringLiteral("gs"));
  listen(request.path);
  QDBusMessage message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath,
                                                        globalshortcuts::interfaceName, QStringLiteral("BindShortcuts"));
  message << QVariant::fromValue(QDBusObjectPath(session_));
  message << QVariant::fromValue(globalshortcuts::shortcutList(shortcuts_));
  message << QString() << QVariantMap{{QStringLiteral("handle_token"), request.token}};
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path = request.path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    // The call of a request since replaced by a newer bind speaks for nothing.
    if (!done->isError() || path != pendingRequest_) return;
    bindFailed();
  });
}

// Serves both requests. In a first bind, the first answer finds session_ empty and is taken as
// CreateSession's; the second finds it set and ends in bound(true). A non-zero code fails either
// one, but a session already made is kept for the next bind.
void GlobalShortcutsPortal::requestAnswered(const QDBusMessage& message) {
  if (message.path() != pendingRequest_) return;
  listen(QString());
  const auto answer = portal::readPortalResponse(message);
  if (!answer) qCWarning(shortcutsPortalLog, "The portal's answer to a shortcut request is not a Response: nothing is bound");
  if (!answer || answer->code != 0) {
    bindFailed();
    return;
  }
  if (session_.isEmpty()) {
    session_ = portal::sessionHandleIn(answer->results);
    if (session_.isEmpty()) {
      bindFailed();
      return;
    }
    // Subscribed before the shortcuts are bound, so that no early key press is missed.
    for (const char* member : {"Activated", "Deactivated"}) {
      bus_.connect(portal::desktopService, portal::desktopPath, globalshortcuts::interfaceName,
                   QString::fromLatin1(member), this, SLOT(shortcutSignal(QDBusMessage)));
    }
    callBind();
    return;
  }
  binding_ = false;
  emit bound(true);
}

// Signals arrive on the portal's common object path, so the session argument decides whether one
// is ours. Arguments (session_, "dictate", 1200 as a 64-bit unsigned) give activated("dictate",
// 1200); the same time as a 32-bit number gives 0.
void GlobalShortcutsPortal::shortcutSignal(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2) return;
  if (qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != session_) return;
  const QString id = arguments.at(1).toString();
  // A desktop that sends no time, or one of another type, leaves it to the receiver's clock.
  const quint64 timestamp = arguments.size() > 2 && arguments.at(2).userType() == QMetaType::ULongLong
                                ? arguments.at(2).toULongLong()
                                : 0;
  if (message.member() == QLatin1String("Activated")) {
    emit activated(id, timestamp);
  } else {
    emit deactivated(id, timestamp);
  }
}

}  // namespace pellumar::platform

// The meta-object code is compiled with the class (platform/CMakeLists.txt says why).
#include "pellumar/platform/portal/moc_GlobalShortcutsPortal.cpp"
