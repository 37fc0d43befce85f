#include "pellumar/platform/insertion/KeyboardSynth.h"

#include <QCoreApplication>
#include <QList>
#include <chrono>
#include <map>
#include <thread>

#include "pellumar/platform/input/OwnSyntheticInput.h"
#include "x11/X11Display.h"
#include "x11/X11Insertion.h"
#include "xkb/XkbKeymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pellumar::platform {

namespace {

// Characters without a key on the layout are typed the way X input tools do it: a key code that
// has no symbols is given the character's keysym for a moment. A focused window reads a key's
// symbol when it handles the key, so a borrowed key code is given a new character only after the
// window had time to read the old one, and all are given back after the same pause.
constexpr auto borrowedKeySettle = std::chrono::milliseconds(60);
// Giving the keys back waits longer: it happens once per insertion, and a window that has not
// yet handled the last borrowed key when its code goes back to no symbol loses that character
// (seen as a dropped last vowel sign under load).
constexpr auto borrowedKeyGiveBack = std::chrono::milliseconds(300);
constexpr std::size_t mostBorrowedKeys = 16;

class X11KeyboardSynth final : public KeyboardSynth {
 public:
  X11KeyboardSynth() {
    auto opened = x11::Connection::open();
    if (!opened) {
      reason_ = x11::noDisplayMessage(QCoreApplication::translate("X11", "Typing and pasting into other applications"));
      return;
    }
    connection_.reset(*opened);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display(), &event, &error, &major, &minor)) {
      reason_ = QCoreApplication::translate(
          "X11", "The X server has no XTest extension, so Pellumar cannot type or paste into other applications.");
      connection_.reset();
      return;
    }
    keymap_ = xkb::XkbKeymap::read();
    findSpareKeycodes();
  }

  ~X11KeyboardSynth() override { giveBackBorrowedKeys(); }

  std::optional<QString> unavailableReason() const override { return reason_; }

  // X11 has no desktop-wide secure entry; a password field is told by its role instead.
  bool isSecureInputEnabled() override { return false; }

  // The keys down, not the locked or latched modifiers (Caps or Shift Lock, a sticky key): those
  // are no key the user is still letting go of, and waiting would not end them.
  std::optional<quint32> heldModifiers() override {
    if (!usable()) return 0;
    XkbStateRec state{};
    if (XkbGetState(display(), XkbUseCoreKbd, &state) != 0) return std::nullopt;
    const unsigned held = state.base_mods;
    quint32 flags = 0;
    if (held & ShiftMask) flags |= KeyFlags::shift;
    if (held & ControlMask) flags |= KeyFlags::control;
    if (held & (Mod1Mask | Mod5Mask)) flags |= KeyFlags::option;
    if (held & Mod4Mask) flags |= KeyFlags::command;
    return flags;
  }

  bool post(const std::vector<SyntheticKeyEvent>& events) override {
    if (!usable() || !keymap_) return false;
    std::vector<std::pair<quint32, bool>> keys;
    for (const auto& event : events) {
      const auto keycode = keymap_->keycodeFor(event.keyCode);
      if (!keycode) return false;
      keys.emplace_back(*keycode, event.down);
    }
    for (const auto& [keycode, down] : keys) press(keycode, down);
    XFlush(display());
    return true;
  }

  bool postCharacter(const QString& character) override {
    if (!usable()) return false;
    for (const uint scalar : character.toUcs4()) {
      const auto keycode = borrowKeyFor(scalar);
      if (!keycode) return false;
      press(*keycode, true);
      press(*keycode, false);
      XFlush(display());
    }
    return true;
  }

  void finishCharacters() override {
    if (borrowed_.empty()) return;
    std::this_thread::sleep_for(borrowedKeyGiveBack);
    giveBackBorrowedKeys();
  }

 private:
  struct Borrowed {
    char32_t scalar = 0;
    std::chrono::steady_clock::time_point lastUsed;
  };

  Display* display() const { return connection_->display(); }
  bool usable() { return connection_ && !connection_->checkClosedByServer(); }

  void press(quint32 keycode, bool down) {
    OwnSyntheticInput::note(OwnSyntheticInput::Kind::key, keycode, down);
    XTestFakeKeyEvent(display(), keycode, down ? True : False, CurrentTime);
  }

  void findSpareKeycodes() {
    int low = 0, high = 0;
    XDisplayKeycodes(display(), &low, &high);
    int perKeycode = 0;
    KeySym* symbols = XGetKeyboardMapping(display(), static_cast<KeyCode>(low), high - low + 1, &perKeycode);
    if (!symbols) return;
    // From the top: the low codes are the keys a keyboard really has.
    for (int keycode = high; keycode >= low && spare_.size() < mostBorrowedKeys; --keycode) {
      bool empty = true;
      for (int level = 0; level < perKeycode; ++level) {
        if (symbols[(keycode - low) * perKeycode + level] != NoSymbol) empty = false;
      }
      if (empty) spare_.push_back(static_cast<quint32>(keycode));
    }
    XFree(symbols);
  }

  static KeySym keysymFor(char32_t scalar) {
    // Latin-1 has keysyms of its own value; everything else the Unicode keysym range.
    if ((scalar >= 0x20 && scalar <= 0x7e) || (scalar >= 0xa0 && scalar <= 0xff)) return scalar;
    return 0x01000000 + scalar;
  }

  std::optional<quint32> borrowKeyFor(char32_t scalar) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& [keycode, use] : borrowed_) {
      if (use.scalar == scalar) {
        use.lastUsed = now;
        return keycode;
      }
    }
    std::optional<quint32> chosen;
    for (const auto keycode : spare_) {
      if (!borrowed_.contains(keycode)) {
        chosen = keycode;
        break;
      }
    }
    if (!chosen) {
      if (borrowed_.empty()) return std::nullopt;
      auto oldest = borrowed_.begin();
      for (auto it = borrowed_.begin(); it != borrowed_.end(); ++it) {
        if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
      }
      const auto since = std::chrono::steady_clock::now() - oldest->second.lastUsed;
      if (since < borrowedKeySettle) std::this_thread::sleep_for(borrowedKeySettle - since);
      chosen = oldest->first;
    }
    KeySym symbols[2] = {keysymFor(scalar), keysymFor(scalar)};
    XChangeKeyboardMapping(display(), static_cast<int>(*chosen), 2, symbols, 1);
    XSync(display(), False);
    borrowed_[*chosen] = {scalar, std::chrono::steady_clock::now()};
    return chosen;
  }

  void giveBackBorrowedKeys() {
    if (borrowed_.empty() || !usable()) {
      borrowed_.clear();
      return;
    }
    for (const auto& [keycode, use] : borrowed_) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(display(), static_cast<int>(keycode), 2, none, 1);
    }
    XSync(display(), False);
    borrowed_.clear();
  }

  std::unique_ptr<x11::Connection> connection_;
  std::unique_ptr<xkb::XkbKeymap> keymap_;
  std::optional<QString> reason_;
  std::vector<quint32> spare_;
  std::map<quint32, Borrowed> borrowed_;
};

}  // namespace

std::unique_ptr<KeyboardSynth> x11::makeX11KeyboardSynth() { return std::make_unique<X11KeyboardSynth>(); }

}  // namespace pellumar::platform
