#include "pellumar/platform/portal/RemoteDesktopSession.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

#include "portal/PortalRequestPath.h"
#include "portal/PortalResponse.h"

namespace pellumar::platform {

namespace remotedesktop {
const QString interfaceName = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
// The device types of SelectDevices: the keyboard only, never the pointer or the touch screen.
constexpr uint keyboardDevice = 1;
// Kept until the user takes it back in the desktop's settings.
constexpr uint persistUntilRevoked = 2;
// The Response codes of a portal request.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

const QString askingText = QStringLiteral("Waiting for the desktop to allow Pellumar to type into other windows.");
const QString idleText =
    QStringLiteral("This desktop asks before an application may type into other windows; it asks at the next dictation.");
const QString refusedText = QStringLiteral(
    "The desktop did not allow Pellumar to type into other windows. Dictated text is left on the clipboard.");
const QString closedText = QStringLiteral(
    "The desktop ended Pellumar's permission to type into other windows. Dictated text is left on the clipboard.");
const QString failedText = QStringLiteral("This desktop's remote desktop portal did not answer: %1");
const QString unreadableText = QStringLiteral(
    "This desktop's remote desktop portal answered in a form Pellumar cannot read. Dictated text is left on the "
    "clipboard.");
}  // namespace remotedesktop

struct RemoteDesktopSession::KeyringCalls {
  std::shared_ptr<SecretStore> store;
  std::mutex mutex;
  // Null once the session has gone.
  RemoteDesktopSession* session = nullptr;

  bool wanted() {
    std::lock_guard lock(mutex);
    return session != nullptr;
  }
};

RemoteDesktopSession::RemoteDesktopSession(QDBusConnection bus, std::shared_ptr<SecretStore> secrets, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), keyring_(std::make_shared<KeyringCalls>()), reason_(remotedesktop::idleText) {
  keyring_->store = std::move(secrets);
  keyring_->session = this;
}

RemoteDesktopSession::~RemoteDesktopSession() {
  // From here on no answer reaches the session, and a job that has not begun its keyring call
  // asks nothing: a call the keyring holds (a locked keyring's unlock question up) is not waited
  // for, so quitting quits. What that call leaves is whole: the token is read or not, kept or not,
  // and a grant not kept is asked for again at the next start.
  {
    std::lock_guard lock(keyring_->mutex);
    keyring_->session = nullptr;
  }
  close();
}

std::optional<QString> RemoteDesktopSession::unavailableReason() const {
  if (state_.load() == RemoteDesktopState::started) return std::nullopt;
  std::lock_guard lock(mutex_);
  return reason_;
}

QString RemoteDesktopSession::sessionHandle() const {
  std::lock_guard lock(mutex_);
  return session_;
}

void RemoteDesktopSession::start() {
  const RemoteDesktopState now = state_.load();
  if (now == RemoteDesktopState::asking || now == RemoteDesktopState::started) return;
  if (!bus_.isConnected()) {
    finish(RemoteDesktopState::failed, remotedesktop::failedText.arg(QStringLiteral("no session bus")));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    session_.clear();
    reason_ = remotedesktop::askingText;
  }
  ++attempt_;
  state_ = RemoteDesktopState::asking;
  emit stateChanged(RemoteDesktopState::asking);
  call(Step::createSession);
}

void RemoteDesktopSession::onSecretsQueue(std::function<QString(KeyringCalls&)> work,
                                          std::function<void(const QString&)> then) {
  secretsQueue_->post([calls = keyring_, queue = secretsQueue_, attempt = attempt_, work = std::move(work),
                       then = std::move(then)] {
    if (!calls->wanted()) return;
    const QString answer = work(*calls);
    // Posted under the lock, so that the session cannot go in between; one that goes after drops
    // the posted call with its other events.
    std::lock_guard lock(calls->mutex);
    RemoteDesktopSession* session = calls->session;
    if (!session) return;
    QMetaObject::invokeMethod(
        session,
        [session, attempt, answer, then] {
          if (attempt != session->attempt_ || session->state_.load() != RemoteDesktopState::asking) return;
          then(answer);
        },
        Qt::QueuedConnection);
  });
}

void RemoteDesktopSession::selectDevicesWithKeptToken() {
  onSecretsQueue(
      [](KeyringCalls& calls) {
        const auto kept = calls.store->find(tokenService, tokenAccount);
        return kept ? QString::fromUtf8(kept.value()) : QString();
      },
      [this](const QString& token) { call(Step::selectDevices, token); });
}

void RemoteDesktopSession::keepTokenAndStart(const QString& token) {
  // The start ends once the grant is kept, so that a session seen as started has its grant
  // waiting for the next launch.
  onSecretsQueue(
      [token](KeyringCalls& calls) {
        // A token is good for one start only: the new one takes the old one's place.
        (void)calls.store->remove(tokenService, tokenAccount);
        // A session gone while the keyring held the removal asks nothing more of it (another
        // unlock question, after the user has quit): its grant is asked for at the next start.
        if (!calls.wanted()) return QString();
        (void)calls.store->add(tokenService, tokenAccount, token.toUtf8());
        return QString();
      },
      [this](const QString&) { finish(RemoteDesktopState::started, QString()); });
}

void RemoteDesktopSession::call(Step step, const QString& restoreToken) {
  const auto request = portal::nextRequestPath(bus_, QStringLiteral("rd"));
  if (!pendingRequest_.isEmpty()) {
    bus_.disconnect(portal::desktopService, pendingRequest_, portal::requestInterface, QStringLiteral("Response"), this,
                    SLOT(requestAnswered(QDBusMessage)));
  }
  pendingRequest_ = request.path;
  pendingStep_ = step;
  bus_.connect(portal::desktopService, request.path, portal::requestInterface, QStringLiteral("Response"), this,
               SLOT(requestAnswered(QDBusMessage)));

  QVariantMap options{{QStringLiteral("handle_token"), request.token}};
  QDBusMessage message;
  switch (step) {
    case Step::createSession:
      options.insert(QStringLiteral("session_handle_token"), portal::nextSessionToken(QStringLiteral("rds")));
      message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath, remotedesktop::interfaceName,
                                               QStringLiteral("CreateSession"));
      message << options;
      break;
    case Step::selectDevices: {
      options.insert(QStringLiteral("types"), QVariant::fromValue(remotedesktop::keyboardDevice));
      options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(remotedesktop::persistUntilRevoked));
      if (!restoreToken.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken);
      message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath, remotedesktop::interfaceName,
                                               QStringLiteral("SelectDevices"));
      message << QVariant::fromValue(QDBusObjectPath(sessionHandle())) << options;
      break;
    }
    case Step::startSession:
      message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath, remotedesktop::interfaceName,
                                               QStringLiteral("Start"));
      // No parent window: the portal's question is a window of its own.
      message << QVariant::fromValue(QDBusObjectPath(sessionHandle())) << QString() << options;
      break;
  }
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path = request.path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (!done->isError() || path != pendingRequest_) return;
    finish(RemoteDesktopState::failed, remotedesktop::failedText.arg(done->error().message()));
  });
}

void RemoteDesktopSession::requestAnswered(const QDBusMessage& message) {
  if (message.path() != pendingRequest_ || state_.load() != RemoteDesktopState::asking) return;
  bus_.disconnect(portal::desktopService, pendingRequest_, portal::requestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(QDBusMessage)));
  pendingRequest_.clear();
  const auto answer = portal::readPortalResponse(message);
  if (!answer) {
    finish(RemoteDesktopState::failed, remotedesktop::unreadableText);
    return;
  }
  const uint response = answer->code;
  const QVariantMap& results = answer->results;
  if (response == remotedesktop::responseCancelled) {
    finish(RemoteDesktopState::refused, remotedesktop::refusedText);
    return;
  }
  if (response != remotedesktop::responseSuccess) {
    finish(RemoteDesktopState::failed, remotedesktop::failedText.arg(QStringLiteral("the request ended with an error")));
    return;
  }
  switch (pendingStep_) {
    case Step::createSession: {
      const QString handle = portal::sessionHandleIn(results);
      if (handle.isEmpty()) {
        finish(RemoteDesktopState::failed, remotedesktop::failedText.arg(QStringLiteral("no session was made")));
        return;
      }
      {
        std::lock_guard lock(mutex_);
        session_ = handle;
      }
      bus_.connect(portal::desktopService, handle, portal::sessionInterface, QStringLiteral("Closed"), this,
                   SLOT(sessionClosed(QDBusMessage)));
      selectDevicesWithKeptToken();
      return;
    }
    case Step::selectDevices:
      call(Step::startSession);
      return;
    case Step::startSession: {
      // A bit mask (u); a grant in any other form says nothing of what the user allowed.
      const QVariant granted = results.value(QStringLiteral("devices"));
      if (granted.isValid() && granted.userType() != QMetaType::UInt) {
        finish(RemoteDesktopState::failed, remotedesktop::unreadableText);
        return;
      }
      const uint devices = granted.toUInt();
      if (!(devices & remotedesktop::keyboardDevice)) {
        finish(RemoteDesktopState::refused, remotedesktop::refusedText);
        return;
      }
      const QString token = results.value(QStringLiteral("restore_token")).toString();
      if (token.isEmpty()) {
        finish(RemoteDesktopState::started, QString());
      } else {
        keepTokenAndStart(token);
      }
      return;
    }
  }
}

void RemoteDesktopSession::sessionClosed(const QDBusMessage& message) {
  if (message.path() != sessionHandle()) return;
  finish(RemoteDesktopState::closed, remotedesktop::closedText);
}

void RemoteDesktopSession::finish(RemoteDesktopState state, const QString& reason) {
  ++attempt_;
  const QString handle = sessionHandle();
  if (state != RemoteDesktopState::started && !handle.isEmpty()) {
    bus_.disconnect(portal::desktopService, handle, portal::sessionInterface, QStringLiteral("Closed"), this,
                    SLOT(sessionClosed(QDBusMessage)));
  }
  if (state != RemoteDesktopState::started && !pendingRequest_.isEmpty()) {
    bus_.disconnect(portal::desktopService, pendingRequest_, portal::requestInterface, QStringLiteral("Response"), this,
                    SLOT(requestAnswered(QDBusMessage)));
    pendingRequest_.clear();
  }
  {
    std::lock_guard lock(mutex_);
    reason_ = reason;
    if (state != RemoteDesktopState::started) session_.clear();
  }
  state_ = state;
  emit stateChanged(state);
}

void RemoteDesktopSession::close() {
  const QString handle = sessionHandle();
  const RemoteDesktopState now = state_.load();
  if (now != RemoteDesktopState::started && now != RemoteDesktopState::asking) return;
  if (!handle.isEmpty()) {
    bus_.call(QDBusMessage::createMethodCall(portal::desktopService, handle, portal::sessionInterface,
                                             QStringLiteral("Close")),
              QDBus::NoBlock);
  }
  finish(RemoteDesktopState::idle, remotedesktop::idleText);
}

bool RemoteDesktopSession::notifyKeysym(quint32 keysym, bool pressed) {
  if (state_.load() != RemoteDesktopState::started) return false;
  const QString handle = sessionHandle();
  if (handle.isEmpty()) return false;
  QDBusMessage message = QDBusMessage::createMethodCall(portal::desktopService, portal::desktopPath,
                                                        remotedesktop::interfaceName,
                                                        QStringLiteral("NotifyKeyboardKeysym"));
  message << QVariant::fromValue(QDBusObjectPath(handle)) << QVariantMap() << static_cast<int>(keysym)
          << static_cast<uint>(pressed ? 1 : 0);
  const QDBusMessage reply = bus_.call(message, QDBus::Block, keysymReplyTimeoutMilliseconds);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace pellumar::platform

// The meta-object code is compiled with the class (platform/CMakeLists.txt says why).
#include "pellumar/platform/portal/moc_RemoteDesktopSession.cpp"
