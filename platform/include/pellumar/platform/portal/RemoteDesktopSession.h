#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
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
// Main thread, with its event loop: the portal answers each step with a signal. The token's read
// and its keeping run on a queue of the session's own and the step goes on when they answer: a
// locked keyring asks the user to unlock it first, and one that has stopped answering is given
// up only after D-Bus's own timeout, neither of which the window may wait for. Nor may quitting:
// the session's end waits for no keyring call; one under way is left to finish by itself, its
// answer dropped and nothing more asked of the keyring for it. `notifyKeysym`
// may be called from any thread (the inserter's typing thread), and waits for the portal's reply
// so that a key sent into a session the desktop has just closed is known as lost.
class RemoteDesktopSession final : public QObject {
  Q_OBJECT

 public:
  // Where the restore token is kept in the secret store.
  static inline const QString tokenService = QStringLiteral("com.pellumar.app.remote-desktop");
  static inline const QString tokenAccount = QStringLiteral("restore-token");
  static constexpr int keysymReplyTimeoutMilliseconds = 2000;

  // `bus` is the session bus with the portal on it. `secrets` is shared with a keyring call the
  // session leaves under way when it goes, which may outlive it.
  RemoteDesktopSession(QDBusConnection bus, std::shared_ptr<SecretStore> secrets, QObject* parent = nullptr);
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
  // `restoreToken` goes with SelectDevices only.
  void call(Step step, const QString& restoreToken = {});
  // Reads the kept token on the secrets queue, then asks for the devices with it.
  void selectDevicesWithKeptToken();
  // Keeps the new token in the old one's place on the secrets queue, then ends the start.
  void keepTokenAndStart(const QString& token);
  // What a job of the secrets queue shares with the session: the store, and the session for as
  // long as it is there to take the answer.
  struct KeyringCalls;
  // Runs `then` on the main thread once the secrets queue has done `work`, unless this start
  // has ended meanwhile (closed, failed or started again) or the session has gone.
  void onSecretsQueue(std::function<QString(KeyringCalls&)> work, std::function<void(const QString&)> then);
  void finish(RemoteDesktopState state, const QString& reason);
  QString sessionHandle() const;

  QDBusConnection bus_;
  std::shared_ptr<KeyringCalls> keyring_;
  std::atomic<RemoteDesktopState> state_ = RemoteDesktopState::idle;
  mutable std::mutex mutex_;
  QString session_;
  QString reason_;
  QString pendingRequest_;
  Step pendingStep_ = Step::createSession;
  // Counts the starts and their ends (main thread): an answer of the secrets queue for an earlier
  // one is dropped.
  quint64 attempt_ = 0;
  // Shared with its jobs: a session that goes while a keyring call is under way lets go of the
  // queue without joining it, and the job that returns last ends the queue on its own thread
  // (which then ends by itself). Joined here only when no job holds it.
  std::shared_ptr<SerialDispatchQueue> secretsQueue_ =
      std::make_shared<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.remoteDesktopToken"));
};

// Typing through a started remote-desktop session: keys by keysym, the other characters by
// their Unicode keysyms. `session` outlives the synth.
std::unique_ptr<KeyboardSynth> makeRemoteDesktopKeyboardSynth(RemoteDesktopSession& session);

}  // namespace pellumar::platform
