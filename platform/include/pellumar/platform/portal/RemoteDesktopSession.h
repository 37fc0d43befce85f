#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/secrets/SecretStore.h"

namespace pellumar::platform {

// Where a remote-desktop session stands. Only `started` lets keys through.
enum class RemoteDesktopState { idle, asking, started, refused, failed, closed };

// The keyboard of a remote-desktop session of the desktop's portal
// (org.freedesktop.portal.RemoteDesktop): the way GNOME and KDE Plasma let an application type
// into other windows on Wayland. The desktop asks the user once; the grant comes back as a
// restore token that the next session hands over so that it starts without asking again. The
// token is kept in the secret store, never in plain settings; each start gives a new one, which
// replaces the old.
//
// Main thread, with its event loop: the portal answers each step with a signal. `notifyKeysym`
// may be called from any thread (the inserter's typing thread), and waits for the portal's reply
// so that a key sent into a session the desktop has just closed is known as lost.
class RemoteDesktopSession final : public QObject {
  Q_OBJECT

 public:
  // Where the restore token is kept in the secret store.
  static inline const QString tokenService = QStringLiteral("com.pellumar.app.remote-desktop");
  static inline const QString tokenAccount = QStringLiteral("restore-token");
  static constexpr int keysymReplyTimeoutMilliseconds = 2000;

  // `bus` is the session bus with the portal on it; `secrets` outlives the session.
  RemoteDesktopSession(QDBusConnection bus, SecretStore& secrets, QObject* parent = nullptr);
  ~RemoteDesktopSession() override;

  RemoteDesktopState state() const { return state_.load(); }
  // What the user is told while keys cannot go through, or nothing once started.
  std::optional<QString> unavailableReason() const;

  // Creates the session, asks for the keyboard and starts it; the desktop shows its question
  // unless a kept token still holds. Does nothing while asking or started.
  void start();
  // Ends the session (the desktop forgets it; the kept token stays for the next start).
  void close();

  // One key by its X keysym, pressed or released. False when the session is not started or the
  // portal refused the key (the session was closed).
  bool notifyKeysym(quint32 keysym, bool pressed);

 Q_SIGNALS:
  void stateChanged(pellumar::platform::RemoteDesktopState state);

 private Q_SLOTS:
  void requestAnswered(const QDBusMessage& message);
  void sessionClosed(const QDBusMessage& message);

 private:
  enum class Step { createSession, selectDevices, startSession };
  void call(Step step);
  void finish(RemoteDesktopState state, const QString& reason);
  void keepToken(const QString& token);
  QString sessionHandle() const;

  QDBusConnection bus_;
  SecretStore& secrets_;
  std::atomic<RemoteDesktopState> state_ = RemoteDesktopState::idle;
  mutable std::mutex mutex_;
  QString session_;
  QString reason_;
  QString pendingRequest_;
  Step pendingStep_ = Step::createSession;
  int tokens_ = 0;
};

// Typing through a started remote-desktop session: keys by keysym, the other characters by
// their Unicode keysyms. `session` outlives the synth.
std::unique_ptr<KeyboardSynth> makeRemoteDesktopKeyboardSynth(RemoteDesktopSession& session);

}  // namespace pellumar::platform
