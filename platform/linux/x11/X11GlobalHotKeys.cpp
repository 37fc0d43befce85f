/*
 * Delivers desktop-wide key combinations to installed handlers, or gives the reason why there are
 * none. The factory chooses the implementation by the kind of session and by whether a display
 * opens. Registering turns a key code and modifier flags into an X key code and mask and grabs
 * them on the root window. The socket notifier then wakes the reader, which matches presses
 * against the registrations and offers them to the handlers in order of installation. The modifier
 * masks are read once, at construction, and serve both registering and matching.
 */
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "wayland/WaylandTriggers.h"
#include "x11/X11Display.h"
#include "x11/X11KeyTable.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/input/GlobalHotKeys.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

PELLUMAR_LOG_CATEGORY(hotKeysLog, "GlobalHotKeys")

namespace pellumar::platform {

namespace {

// Answers every registration with the reason the desktop offers no shortcuts.
class UnavailableGlobalHotKeys final : public GlobalHotKeys {
 public:
  explicit UnavailableGlobalHotKeys(QString reason) : reason_(std::move(reason)) {}
  std::optional<QString> unavailableReason() const override { return reason_; }
  // The handler is dropped, as no press will ever come, but the caller still gets a distinct token
  // to hand back.
  Expected<Token, GlobalHotKeysError> installHandler(Handler) override { return ++next_; }
  void removeHandler(Token) override {}
  Expected<Token, GlobalHotKeysError> registerHotKey(quint32, quint32, HotKeyIdentity) override {
    return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::noDisplay, reason_});
  }
  void unregisterHotKey(Token) override {}

 private:
  QString reason_;
  Token next_ = 0;
};

// Grabs of key combinations on the root window of a connection of our own, read by the event
// loop of the thread that made it.
class X11GlobalHotKeys final : public GlobalHotKeys {
 public:
  explicit X11GlobalHotKeys(x11::Connection* connection)
      : connection_(connection), notifier_(ConnectionNumber(connection->display()), QSocketNotifier::Read) {
    Display* display = connection_->display();
    // Held keys repeat as presses only, so that a held shortcut can be told from a new press.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    readModifierMapping();
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readEvents(); });
    XFlush(display);
  }

  std::optional<QString> unavailableReason() const override {
    if (connection_->isLost()) return x11::noDisplayMessage(QString());
    return std::nullopt;
  }

  Expected<Token, GlobalHotKeysError> installHandler(Handler handler) override {
    // Handlers and hot keys draw from the same counter, so a token of one kind never matches an
    // entry of the other.
    const Token token = ++nextToken_;
    handlers_.emplace_back(token, std::move(handler));
    return token;
  }

  void removeHandler(Token handler) override {
    std::erase_if(handlers_, [handler](const auto& entry) { return entry.first == handler; });
  }

  Expected<Token, GlobalHotKeysError> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyIdentity identity) override {
    if (connection_->isLost()) return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::noDisplay, x11::noDisplayMessage(QString())});
    Display* display = connection_->display();
    const auto keysym = x11::keysymForKeyCode(keyCode);
    const KeyCode xKey = keysym ? XKeysymToKeycode(display, *keysym) : 0;
    // Zero stands for both misses: a key code absent from the table and a keysym that the current
    // keymap has on no key.
    if (xKey == 0) {
      return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::unknownKey,
                                           QStringLiteral("key code %1 has no key on this keyboard").arg(keyCode)});
    }
    const unsigned int xModifiers = translate(modifiers);
    // The server refuses only what another client has grabbed. A second grab from this connection
    // would succeed, so our own duplicates have to be found here.
    for (const auto& [token, registration] : registrations_) {
      if (registration.xKey == xKey && registration.xModifiers == xModifiers) {
        return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::combinationTaken,
                                             QStringLiteral("the combination is already registered")});
      }
    }
    bool refused = false;
    {
      x11::ErrorTrap trap(display);
      for (const auto variant : lockVariants()) {
        XGrabKey(display, xKey, xModifiers | variant, connection_->root(), False, GrabModeAsync, GrabModeAsync);
      }
      // XGrabKey only queues a request, so a refusal is known once the trap has synchronised. One
      // refused variant fails the whole registration; otherwise the shortcut would work or not
      // depending on the lock keys.
      refused = !trap.sync().empty();
      if (refused) {
        // Release whatever part of the combination we did get.
        for (const auto variant : lockVariants()) XUngrabKey(display, xKey, xModifiers | variant, connection_->root());
      }
    }
    if (refused) {
      return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::combinationTaken,
                                           QStringLiteral("another program holds the combination")});
    }
    const Token token = ++nextToken_;
    registrations_.emplace(token, Registration{xKey, xModifiers, identity, false});
    return token;
  }

  void unregisterHotKey(Token token) override {
    const auto found = registrations_.find(token);
    if (found == registrations_.end()) return;
    // On a lost connection there is no grab left to release, so only the entry goes. An unknown
    // token has already returned above.
    if (!connection_->isLost()) {
      Display* display = connection_->display();
      x11::ErrorTrap trap(display);
      for (const auto variant : lockVariants()) {
        XUngrabKey(display, found->second.xKey, found->second.xModifiers | variant, connection_->root());
      }
      // A press of the key made its grab active, and the keyboard stays ours until the key is
      // released: whatever is typed meanwhile (the text its action inserts) would come to us.
      if (isDown(found->second.xKey)) XUngrabKeyboard(display, CurrentTime);
    }
    registrations_.erase(found);
  }

 private:
  struct Registration {
    KeyCode xKey;
    unsigned int xModifiers;
    HotKeyIdentity identity;
    bool isDown;
  };

  // Asks the server for the key's present state, as the flag in the registration changes only when
  // queued events are read. The answer has one bit per key code: code 38 is bit 6 of byte 4.
  bool isDown(KeyCode xKey) const {
    char keys[32] = {};
    XQueryKeymap(connection_->display(), keys);
    return keys[xKey / 8] & (1 << (xKey % 8));
  }

  // With the default masks, command and shift give 64 | 1 = 65. Flags other than these four are
  // ignored.
  unsigned int translate(quint32 modifiers) const {
    unsigned int mask = 0;
    if (modifiers & HotKeyMasks::control) mask |= ControlMask;
    if (modifiers & HotKeyMasks::shift) mask |= ShiftMask;
    if (modifiers & HotKeyMasks::option) mask |= altMask_;
    if (modifiers & HotKeyMasks::command) mask |= superMask_;
    return mask;
  }

  // A grab holds only for the exact modifier state, so each combination is also grabbed with
  // Caps Lock and Num Lock on.
  std::vector<unsigned int> lockVariants() const {
    // With Num Lock on Mod2 the variants are 0, 2, 16 and 18. Grabbing and releasing must walk the
    // same list, or a grab would be left behind.
    std::vector<unsigned int> variants{0, LockMask};
    if (numLockMask_ && numLockMask_ != LockMask) {
      variants.push_back(numLockMask_);
      variants.push_back(numLockMask_ | LockMask);
    }
    return variants;
  }

  // Which of Mod1 to Mod5 carries Alt, Super or Num Lock depends on the keymap. The first modifier
  // found for each wins, and one that is not found keeps the default of its member.
  void readModifierMapping() {
    Display* display = connection_->display();
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return;
    unsigned int alt = 0, super = 0, numLock = 0;
    for (int modifier = 3; modifier < 8; ++modifier) {  // Mod1 ... Mod5
      for (int i = 0; i < map->max_keypermod; ++i) {
        // The map is flat, with max_keypermod slots per modifier. With 4 slots, Mod4 is row 6:
        // slots 24 to 27, and mask 1 << 6 = 64. A slot of 0 is unused.
        const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
        if (code == 0) continue;
        const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
        const unsigned int mask = 1u << modifier;
        if ((sym == XK_Alt_L || sym == XK_Alt_R) && !alt) alt = mask;
        if ((sym == XK_Super_L || sym == XK_Super_R) && !super) super = mask;
        if (sym == XK_Num_Lock && !numLock) numLock = mask;
      }
    }
    XFreeModifiermap(map);
    if (alt) altMask_ = alt;
    if (super) superMask_ = super;
    if (numLock) numLockMask_ = numLock;
  }

  void readEvents() {
    Display* display = connection_->display();
    // Reads until nothing is pending, because the notifier reports bytes on the socket and not
    // events that Xlib has already queued.
    while (!connection_->checkClosedByServer() && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != KeyPress && event.type != KeyRelease) continue;
      const unsigned int relevant = ControlMask | ShiftMask | altMask_ | superMask_;
      // Drops the lock bits, so a press that came through a Caps Lock or Num Lock variant still
      // equals the stored mask.
      const unsigned int state = event.xkey.state & relevant;
      for (auto& [token, registration] : registrations_) {
        if (registration.xKey != event.xkey.keycode) continue;
        // Handled before the modifiers are compared: Control may be let go before the key, and a
        // flag left set would make the next press look like a repeat. Going on with the loop
        // clears other combinations on the same key too.
        if (event.type == KeyRelease) {
          registration.isDown = false;
          continue;
        }
        if (registration.xModifiers != state) continue;
        if (registration.isDown) break;  // the held key repeating
        registration.isDown = true;
        dispatch(HotKeyPress{registration.identity});
        // The handler may have unregistered this hot key and erased the entry the loop stands on,
        // so the flag is set before the call and the map is not touched after it.
        break;
      }
    }
    if (connection_->isLost()) {
      // A closed socket stays readable and would wake the event loop again and again.
      notifier_.setEnabled(false);
      qCWarning(hotKeysLog, "Global shortcuts stopped: the X server closed the connection");
    }
  }

  void dispatch(const HotKeyPress& press) {
    // Handlers may come and go while one runs, so walk a copy of the tokens.
    std::vector<Token> order;
    for (const auto& entry : handlers_) order.push_back(entry.first);
    for (const auto token : order) {
      const auto found = std::find_if(handlers_.begin(), handlers_.end(), [token](const auto& e) { return e.first == token; });
      if (found == handlers_.end()) continue;
      // A copy, so that a handler that removes itself does not destroy the function being run.
      const Handler handler = found->second;
      if (handler(press) == hotKeyEventTaken) return;
    }
  }

  // Declared before the notifier and so destroyed after it: the notifier never outlives the
  // connection whose socket it watches.
  std::unique_ptr<x11::Connection> connection_;
  QSocketNotifier notifier_;
  std::vector<std::pair<Token, Handler>> handlers_;
  std::map<Token, Registration> registrations_;
  Token nextToken_ = 0;
  // The customary places of Alt, Super and Num Lock, in force unless the server's mapping says
  // otherwise.
  unsigned int altMask_ = Mod1Mask;
  unsigned int superMask_ = Mod4Mask;
  unsigned int numLockMask_ = Mod2Mask;
};

}  // namespace

std::shared_ptr<GlobalHotKeys> makeGlobalHotKeys() {
  // Checked before a display is tried: Xwayland may accept a connection, but its grabs do not see
  // keys typed into native Wayland windows.
  if (currentDesktopSession() == DesktopSessionKind::wayland) {
    return std::make_shared<UnavailableGlobalHotKeys>(wayland::triggersUnavailableMessage());
  }
  auto connection = x11::Connection::open();
  if (!connection) {
    qCWarning(hotKeysLog, "%s", qPrintable(connection.error()));
    return std::make_shared<UnavailableGlobalHotKeys>(connection.error());
  }
  // The result holds a plain pointer, which the new object takes into its unique_ptr.
  return std::make_shared<X11GlobalHotKeys>(*connection);
}

}  // namespace pellumar::platform
