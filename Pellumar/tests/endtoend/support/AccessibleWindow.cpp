/*
 * Searches the accessibility tree over D-Bus, from the registry's root through the applications
 * and their windows to the objects inside, for a pressable button in an active window. Every
 * question is one blocking call made through the same helper, and a failed one reads as an empty
 * list, an empty name, role 0 or an unset state. A lost object therefore just fails to match, and
 * the answer is false, not an error. The connection is kept under a name between calls, but
 * nothing of the tree is, so a caller can ask again while the window changes.
 */
#include "support/AccessibleWindow.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QPair>
#include <QVariant>
#include <optional>

namespace pellumar::endtoend {

namespace {

// AT-SPI's numbers (atspi-constants.h) for what is asked here.
constexpr quint32 stateActive = 1;
// The state numbers are bit positions, not masks, which hasState turns into a word and a bit; the
// role below is a plain number compared whole.
constexpr quint32 stateEnabled = 8;
constexpr quint32 stateSensitive = 24;
constexpr quint32 rolePushButton = 43;
// A window's content is a tree of a few hundred objects; a walk that finds more has lost its way.
constexpr int mostObjectsWalked = 5'000;

using Reference = QPair<QString, QString>;  // the bus name and the object path

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// The accessibility bus, found through the session bus as a screen reader finds it.
std::optional<QDBusConnection> accessibilityBus() {
  // Qt keeps connections by name: on the first call nothing is connected under this one and the
  // code goes on to connect, later calls get the open connection back.
  const QString name = QStringLiteral("pellumar-endtoend-accessibility");
  QDBusConnection existing(name);
  if (existing.isConnected()) return existing;
  QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
  // The session bus only tells the address; the accessible objects live on a separate bus, which
  // is connected to below.
  const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, 10'000);
  if (!address.isValid()) return std::nullopt;
  QDBusConnection bus = QDBusConnection::connectToBus(address.value(), name);
  if (!bus.isConnected()) return std::nullopt;
  return bus;
}

QDBusMessage ask(const QDBusConnection& bus, const Reference& object, const QString& interface, const QString& method,
                 const QVariantList& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(object.first, object.second, interface, method);
  call.setArguments(arguments);
  return bus.call(call, QDBus::Block, 10'000);
}

// The reply is an array of (bus name, object path) structures, which must be taken apart in
// exactly that order. A failed call gives the same empty list as an object without children.
QList<Reference> childrenOf(const QDBusConnection& bus, const Reference& object) {
  const QDBusMessage reply = ask(bus, object, accessibleInterface, QStringLiteral("GetChildren"));
  QList<Reference> children;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return children;
  const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString service;
    QDBusObjectPath path;
    list.beginStructure();
    list >> service >> path;
    list.endStructure();
    children.append({service, path.path()});
  }
  list.endArray();
  return children;
}

QString nameOf(const QDBusConnection& bus, const Reference& object) {
  const QDBusMessage reply = ask(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                 {accessibleInterface, QStringLiteral("Name")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // The property arrives wrapped in a D-Bus variant, so it is unwrapped once before it is read as
  // text.
  return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

// Answers 0 when the call fails, which is not the push button's role.
quint32 roleOf(const QDBusConnection& bus, const Reference& object) {
  const QDBusMessage reply = ask(bus, object, accessibleInterface, QStringLiteral("GetRole"));
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first().toUInt() : 0;
}

// The states come as a list of 32-bit words. State 24 is bit 24 of word 0; a state 40 would be bit
// 8 of word 1. A reply with too few words counts as the state not being set.
bool hasState(const QDBusConnection& bus, const Reference& object, quint32 state) {
  const QDBusMessage reply = ask(bus, object, accessibleInterface, QStringLiteral("GetState"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const auto words = qdbus_cast<QList<quint32>>(reply.arguments().first());
  const auto word = static_cast<qsizetype>(state / 32);
  return word < words.size() && (words.at(word) & (1u << (state % 32))) != 0;
}

// Walks breadth first: objects are taken from the front and their children go to the end. No
// visited objects are remembered, so the limit on the count is also what ends a walk through a
// tree that loops.
bool holdsEnabledButton(const QDBusConnection& bus, const Reference& window, const QString& buttonName) {
  QList<Reference> waiting = childrenOf(bus, window);
  for (int walked = 0; !waiting.isEmpty() && walked < mostObjectsWalked; ++walked) {
    const Reference object = waiting.takeFirst();
    // The name is asked first because each question is a round trip: role and states are asked
    // only of objects whose name matches.
    if (nameOf(bus, object) == buttonName && roleOf(bus, object) == rolePushButton &&
        hasState(bus, object, stateEnabled) && hasState(bus, object, stateSensitive)) {
      return true;
    }
    waiting.append(childrenOf(bus, object));
  }
  return false;
}

}  // namespace

bool activeWindowHasEnabledButton(const QString& windowTitle, const QString& buttonName) {
  const auto bus = accessibilityBus();
  if (!bus) return false;
  const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
  for (const Reference& application : childrenOf(*bus, desktop)) {
    if (nameOf(*bus, application) != QLatin1String("Pellumar")) continue;
    for (const Reference& window : childrenOf(*bus, application)) {
      // A window that fails one of these does not end the search, so a second window with the same
      // title still gets its turn.
      if (nameOf(*bus, window) == windowTitle && hasState(*bus, window, stateActive) &&
          holdsEnabledButton(*bus, window, buttonName)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace pellumar::endtoend
