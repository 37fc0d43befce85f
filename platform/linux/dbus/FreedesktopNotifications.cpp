/*
 * Shows notices through the desktop's notification server and passes clicks on them back as
 * noticeClicked. Once the server accepts a notice, its number is kept in two maps, one from notice
 * id to server number and one from server number to notice. The first lets a later post replace a
 * notice still shown, and the second lets the server's signals find the notice they concern. A
 * notice leaves both maps when the server says it closed.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include "pellumar/platform/notifications/DesktopNotifications.h"

Q_LOGGING_CATEGORY(notificationsLog, "com.pellumar.app.Notifications")

namespace pellumar::platform {
namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a server runs when the notice itself is clicked.
const QString defaultAction = QStringLiteral("default");

// Nobody owns the name (or nobody could be started for it), as opposed to a server that refused.
NoticeNotDelivered::Kind failureKind(const QDBusError& error) {
  // A server that did not answer in time is counted with an absent one; errors not listed here
  // count as a refusal.
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return NoticeNotDelivered::Kind::noServer;
    default:
      return NoticeNotDelivered::Kind::refused;
  }
}

class FreedesktopNotifications final : public DesktopNotifications {
  Q_OBJECT

 public:
  FreedesktopNotifications() : bus_(QDBusConnection::sessionBus()) {
    // Without a bus no signals are connected, and post reports the missing bus to its caller.
    if (!bus_.isConnected()) return;
    // Slots are matched by their written signature, so the parameter types have to fit what the
    // signal carries: a number and a string here, two numbers for the closing signal.
    bus_.connect(notificationsService, notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"),
                 this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(notificationsService, notificationsPath, notificationsInterface,
                 QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
  }

  void post(const DesktopNotice& notice, Delivery delivered) override {
    if (!bus_.isConnected()) {
      delivered(NoticeNotDelivered{NoticeNotDelivered::Kind::noSessionBus, bus_.lastError().message()});
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface,
                                                       QStringLiteral("Notify"));
    // A notice of the same id still shown is replaced where it stands.
    const uint replaces = serverIDs_.value(notice.id, 0);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("pellumar"));
    hints.insert(QStringLiteral("x-pellumar-category"), notice.category);
    // A replaces of 0 asks for a new notice, and the final -1 leaves it to the server how long the
    // notice stays. Actions go in pairs of key and label, so the default action is labelled
    // "Show".
    call << QStringLiteral("Pellumar") << replaces << QStringLiteral("pellumar") << notice.title << notice.body
         << QStringList{defaultAction, tr("Show")} << hints << -1;
    // The watcher is a child of this object: if the object goes before the reply comes, the
    // watcher goes with it and delivered is not called.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notice, delivered = std::move(delivered)](QDBusPendingCallWatcher* finished) {
              finished->deleteLater();
              const QDBusPendingReply<uint> reply = *finished;
              if (reply.isError()) {
                qCDebug(notificationsLog, "No notice shown: %s", qUtf8Printable(reply.error().message()));
                delivered(NoticeNotDelivered{failureKind(reply.error()), reply.error().message()});
                return;
              }
              // Recorded before delivered runs, so a callback that posts the same id again already
              // replaces this notice. If id A was given 7, the next post of A sends 7, and a reply
              // of 7 overwrites both entries.
              serverIDs_.insert(notice.id, reply.value());
              notices_.insert(reply.value(), notice);
              delivered(std::nullopt);
            });
  }

 private slots:
  void actionInvoked(uint serverID, const QString& action) {
    // The server may also signal about notices this object did not post; a number not in the map
    // is ignored.
    const auto found = notices_.constFind(serverID);
    if (found == notices_.constEnd() || action != defaultAction) return;
    // The entry stays after a click and is removed when the server reports the notice closed.
    emit noticeClicked(found->id, found->category);
  }

  void notificationClosed(uint serverID, uint /*reason*/) {
    const auto found = notices_.constFind(serverID);
    if (found == notices_.constEnd()) return;
    // The id is read through the iterator, so this removal has to come before the erase that
    // invalidates it. A later post of the same id then starts again from 0, as a new notice.
    serverIDs_.remove(found->id);
    notices_.erase(found);
  }

 private:
  QDBusConnection bus_;
  QHash<QString, uint> serverIDs_;
  QHash<uint, DesktopNotice> notices_;
};

}  // namespace

std::unique_ptr<DesktopNotifications> makeFreedesktopNotifications() {
  return std::make_unique<FreedesktopNotifications>();
}

}  // namespace pellumar::platform

#include "FreedesktopNotifications.moc"
