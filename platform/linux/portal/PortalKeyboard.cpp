#include "portal/PortalKeyboard.h"

#include <QDBusConnection>

#include "pellumar/platform/portal/RemoteDesktopSession.h"
#include "pellumar/platform/secrets/SecretServiceStore.h"

namespace pellumar::platform::portal {

namespace portalkeyboard {

// The session with the secret store that keeps its grant.
struct SharedSession {
  std::shared_ptr<SecretStore> secrets = createSecretServiceStore();
  RemoteDesktopSession session{QDBusConnection::sessionBus(), secrets};
};

class SharedSessionSynth final : public KeyboardSynth {
 public:
  explicit SharedSessionSynth(std::shared_ptr<SharedSession> shared)
      : shared_(std::move(shared)), keys_(makeRemoteDesktopKeyboardSynth(shared_->session)) {}

  std::optional<QString> unavailableReason() const override {
    auto reason = keys_->unavailableReason();
    // The inserter asks before each insertion: a session the desktop ended is asked for again,
    // so that the next dictation can type. A refusal stands until the next launch.
    const RemoteDesktopState state = shared_->session.state();
    if (state == RemoteDesktopState::closed || state == RemoteDesktopState::idle) {
      QMetaObject::invokeMethod(&shared_->session, [session = &shared_->session] { session->start(); },
                                Qt::QueuedConnection);
    }
    return reason;
  }
  bool isSecureInputEnabled() override { return keys_->isSecureInputEnabled(); }
  std::optional<quint32> heldModifiers() override { return keys_->heldModifiers(); }
  bool post(const std::vector<SyntheticKeyEvent>& events) override { return keys_->post(events); }
  bool postCharacter(const QString& character) override { return keys_->postCharacter(character); }
  void finishCharacters() override { keys_->finishCharacters(); }

 private:
  std::shared_ptr<SharedSession> shared_;
  std::unique_ptr<KeyboardSynth> keys_;
};

}  // namespace portalkeyboard

std::unique_ptr<KeyboardSynth> makeSharedRemoteDesktopKeyboardSynth() {
  static std::weak_ptr<portalkeyboard::SharedSession> living;
  auto shared = living.lock();
  if (!shared) {
    shared = std::make_shared<portalkeyboard::SharedSession>();
    living = shared;
    shared->session.start();
  }
  return std::make_unique<portalkeyboard::SharedSessionSynth>(std::move(shared));
}

}  // namespace pellumar::platform::portal
