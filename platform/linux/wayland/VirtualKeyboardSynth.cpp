#include <QCoreApplication>
#include <chrono>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "pellumar/platform/input/OwnSyntheticInput.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wayland/VirtualKeymap.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"

namespace pellumar::platform::wayland {

namespace virtualkeyboard {

// A keyboard of our own on the compositor's seat. Its keys go to whichever window has the
// keyboard focus, read through the keymap we upload; the compositor neither knows nor tracks
// its modifiers, so we tell it after each key that changes them.
class VirtualKeyboardSynth final : public KeyboardSynth {
 public:
  VirtualKeyboardSynth(std::unique_ptr<WaylandConnection> connection, zwp_virtual_keyboard_v1* keyboard,
                       std::unique_ptr<VirtualKeymap> keymap)
      : connection_(std::move(connection)), keyboard_(keyboard), keymap_(std::move(keymap)),
        state_(xkb_state_new(keymap_->layout().keymap())) {}

  ~VirtualKeyboardSynth() override {
    if (keymap_->giveBack()) upload();
    if (state_) xkb_state_unref(state_);
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    // Bounded like every wait on the compositor: a quit never waits for one that stopped answering.
    (void)connection_->roundtrip();
  }

  // Why the keyboard's connection is gone, once a wait on the compositor failed.
  std::optional<WaitFailure> lost() const { return connection_->lost(); }

  bool upload() {
    if (connection_->lost()) return false;
    const QByteArray text = keymap_->text();
    const int fd = memfd_create("pellumar-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    // With its terminating zero, as wl_keyboard keymaps are.
    const auto size = static_cast<size_t>(text.size()) + 1;
    bool written = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (size_t done = 0; written && done < size;) {
      const ssize_t wrote = ::pwrite(fd, text.constData() + done, size - done, static_cast<off_t>(done));
      if (wrote <= 0) written = false;
      else done += static_cast<size_t>(wrote);
    }
    if (written) zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    // The request carries a copy of the descriptor.
    ::close(fd);
    return written && connection_->roundtrip();
  }

  // A compositor that stopped answering or broke the connection takes no key of ours again.
  std::optional<QString> unavailableReason() const override {
    if (const auto gone = connection_->lost()) return waitFailureMessage(*gone);
    return std::nullopt;
  }
  // Wayland has no desktop-wide secure entry an application can see.
  bool isSecureInputEnabled() override { return false; }
  // The compositor does not tell an application which keys the user holds, and needs not: a
  // virtual keyboard is a keyboard of its own whose keys carry only its own modifiers, so a key
  // the user still holds never joins ours.
  std::optional<quint32> heldModifiers() override { return 0; }

  bool post(const std::vector<SyntheticKeyEvent>& events) override {
    std::vector<std::pair<quint32, bool>> keys;
    for (const auto& event : events) {
      const auto keycode = keymap_->keycodeFor(event.keyCode);
      if (!keycode) return false;
      keys.emplace_back(*keycode, event.down);
    }
    if (connection_->lost()) return false;
    for (const auto& [keycode, down] : keys) press(keycode, down);
    return connection_->flush().hasValue();
  }

  bool postCharacter(const QString& character) override {
    if (connection_->lost()) return false;
    for (const uint scalar : character.toUcs4()) {
      auto keycode = keymap_->borrowedKeyFor(scalar);
      if (!keycode) {
        keycode = keymap_->borrow(scalar);
        if (!keycode || !upload()) return false;
      } else {
        (void)keymap_->borrow(scalar);
      }
      press(*keycode, true);
      press(*keycode, false);
    }
    return connection_->flush().hasValue();
  }

  void finishCharacters() override {
    // Keys and keymaps reach the focused window in the order they were sent, so the layout can
    // go back at once.
    if (keymap_->giveBack()) upload();
  }

 private:
  void press(quint32 keycode, bool down) {
    OwnSyntheticInput::note(OwnSyntheticInput::Kind::key, keycode, down);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    zwp_virtual_keyboard_v1_key(keyboard_, static_cast<uint32_t>(now.count()), keycode - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (!state_) return;
    const auto changed = xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    if (changed == 0) return;
    zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
  }

  std::unique_ptr<WaylandConnection> connection_;
  zwp_virtual_keyboard_v1* keyboard_;
  std::unique_ptr<VirtualKeymap> keymap_;
  xkb_state* state_;
};

class VirtualKeyboardLayoutReader final : public KeyboardLayoutReader {
 public:
  std::optional<KeyboardLayoutSnapshot> readCurrent() override {
    const auto keymap = VirtualKeymap::compile();
    if (!keymap) return std::nullopt;
    return KeyboardLayoutSnapshots::build(
        [&](quint16 code, KeyboardLayoutSnapshots::Layer layer) { return keymap->layout().translate(code, layer); });
  }
};

}  // namespace virtualkeyboard

Expected<std::unique_ptr<KeyboardSynth>, QString> openVirtualKeyboardSynth() {
  auto connection = WaylandConnection::open();
  if (!connection) return unexpected(connection.error());
  auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
      (*connection)->bind(zwp_virtual_keyboard_manager_v1_interface, 1));
  if (!manager) return unexpected(missingProtocolMessage(zwp_virtual_keyboard_manager_v1_interface.name));
  auto keymap = VirtualKeymap::compile();
  if (!keymap) {
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    return unexpected(QCoreApplication::translate("Wayland", "no keyboard layout could be compiled (XKB data is missing)"));
  }
  auto* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, (*connection)->seat());
  // The keyboard outlives the manager that made it.
  zwp_virtual_keyboard_manager_v1_destroy(manager);
  auto synth = std::make_unique<virtualkeyboard::VirtualKeyboardSynth>(std::move(*connection), keyboard, std::move(keymap));
  // The keymap is in place before the first key, or the compositor drops that key.
  if (!synth->upload()) {
    if (synth->lost() == WaitFailure::unanswered) {
      return unexpected(QCoreApplication::translate("Wayland", "the compositor did not answer our virtual keyboard in time"));
    }
    return unexpected(QCoreApplication::translate("Wayland", "the compositor refused our virtual keyboard"));
  }
  return std::unique_ptr<KeyboardSynth>(std::move(synth));
}

std::unique_ptr<KeyboardLayoutReader> makeVirtualKeyboardLayoutReader() {
  return std::make_unique<virtualkeyboard::VirtualKeyboardLayoutReader>();
}

}  // namespace pellumar::platform::wayland
