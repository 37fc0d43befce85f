#include "dbus/PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>

namespace pellumar::platform {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString portalAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString portalColorSchemeKey = QStringLiteral("color-scheme");
// A portal that is there answers at once; one that the bus has to start gets a few seconds.
constexpr int portalReadTimeoutMilliseconds = 5000;

// The number inside a value that the portal may wrap in variants (Read wraps it twice).
std::optional<quint32> portalNumber(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint result = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return result;
}
}  // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  bus_.connect(portalService, portalPath, portalSettingsInterface, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QDBusMessage)));
  // Read, not ReadOne: every version of the portal has it. The answer comes back to the event
  // loop, so that a portal the bus has to start first never holds up the launch.
  QDBusMessage read =
      QDBusMessage::createMethodCall(portalService, portalPath, portalSettingsInterface, QStringLiteral("Read"));
  read << portalAppearanceNamespace << portalColorSchemeKey;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read, portalReadTimeoutMilliseconds), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    // A change signalled before the answer is newer than it.
    if (answered_ || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const auto scheme = portalNumber(reply.arguments().constFirst());
    if (!scheme) return;
    answered_ = true;
    value_ = DesktopColorSchemeReading::fromPortal(*scheme);
    Q_EMIT changed();
  });
}

void PortalColorScheme::settingChanged(const QDBusMessage& message) {
  // (s namespace, s key, v value)
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 3) return;
  if (arguments.at(0).toString() != portalAppearanceNamespace || arguments.at(1).toString() != portalColorSchemeKey) return;
  const auto scheme = portalNumber(arguments.at(2));
  if (!scheme) return;
  answered_ = true;
  const DesktopColorScheme changedTo = DesktopColorSchemeReading::fromPortal(*scheme);
  if (value_ == changedTo) return;
  value_ = changedTo;
  Q_EMIT changed();
}

}  // namespace pellumar::platform

// The meta-object code is compiled with the class (platform/CMakeLists.txt says why).
#include "moc_PortalColorScheme.cpp"
