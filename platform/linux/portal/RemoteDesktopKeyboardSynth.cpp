#include "pellumar/platform/portal/RemoteDesktopSession.h"
#include "x11/X11KeyTable.h"

namespace pellumar::platform {

namespace remotedesktopkeys {

// The keysym of one code point: Latin-1's printable characters are their own keysyms, every
// other character has the Unicode keysym that the desktop maps to a key of its own choosing.
quint32 keysymForCodePoint(char32_t codePoint) {
  if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff)) return codePoint;
  return 0x01000000u | static_cast<quint32>(codePoint);
}

class RemoteDesktopKeyboardSynth final : public KeyboardSynth {
 public:
  explicit RemoteDesktopKeyboardSynth(RemoteDesktopSession& session) : session_(session) {}

  std::optional<QString> unavailableReason() const override { return session_.unavailableReason(); }
  // The portal tells nothing of a secure entry; the desktop itself keeps such a field from
  // remote keys.
  bool isSecureInputEnabled() override { return false; }
  // Nor of the keys the user holds, though the desktop joins them with the keys it is sent.
  std::optional<quint32> heldModifiers() override { return std::nullopt; }

  bool post(const std::vector<SyntheticKeyEvent>& events) override {
    std::vector<std::pair<quint32, bool>> keys;
    keys.reserve(events.size());
    for (const auto& event : events) {
      const auto keysym = x11::keysymForKeyCode(event.keyCode);
      if (!keysym) return false;
      keys.emplace_back(static_cast<quint32>(*keysym), event.down);
    }
    for (const auto& [keysym, down] : keys) {
      if (!session_.notifyKeysym(keysym, down)) return false;
    }
    return true;
  }

  bool postCharacter(const QString& character) override {
    const auto codePoints = character.toUcs4();
    if (codePoints.isEmpty()) return false;
    for (const char32_t codePoint : codePoints) {
      const quint32 keysym = keysymForCodePoint(codePoint);
      if (!session_.notifyKeysym(keysym, true) || !session_.notifyKeysym(keysym, false)) return false;
    }
    return true;
  }

  // Nothing is borrowed: the desktop finds a key for each keysym itself.
  void finishCharacters() override {}

 private:
  RemoteDesktopSession& session_;
};

}  // namespace remotedesktopkeys

std::unique_ptr<KeyboardSynth> makeRemoteDesktopKeyboardSynth(RemoteDesktopSession& session) {
  return std::make_unique<remotedesktopkeys::RemoteDesktopKeyboardSynth>(session);
}

}  // namespace pellumar::platform
