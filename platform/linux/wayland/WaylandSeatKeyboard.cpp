/*
 * Turns one wl_keyboard's events into key records and focus notices for the two callbacks given at
 * construction. Free functions with the protocol's signatures get the object back from the
 * listener's data pointer and forward to its methods. A key is reported only once a keymap has
 * been compiled and while a surface has the focus. Modifier events update the same xkb state that
 * keys are translated with, so a key is read under the modifiers told before it. A timer stands in
 * for the held key until its release, a leave or a new keymap.
 */
#include "wayland/WaylandSeatKeyboard.h"

#include <QLoggingCategory>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "xkb/XkbQtKeys.h"

namespace pellumar::platform::wayland {

namespace seatkeyboard {

Q_LOGGING_CATEGORY(seatKeyboardLog, "com.pellumar.app.overlay")

// The compositor's repeat settings come with a seat of version 4, which our connection does not
// ask for: a held key repeats after Qt's own default delay, at its default rate.
constexpr int repeatDelayMs = 600;
constexpr int repeatIntervalMs = 40;

WaylandSeatKeyboard* owner(void* data) { return static_cast<WaylandSeatKeyboard*>(data); }

void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  owner(data)->keymap(format, fd, size);
}
void enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) { owner(data)->enter(surface); }
void leave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) { owner(data)->leave(surface); }
void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  owner(data)->keyEvent(code, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  owner(data)->modifiers(depressed, latched, locked, group);
}
// The rates go unused, but the slot has to be filled: libwayland aborts when an event meets a null
// listener entry.
void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
// libwayland keeps the pointer and not a copy, so the table has static storage; its order is that
// of the protocol's events.
const wl_keyboard_listener listener = {keymap, enter, leave, key, modifiers, repeatInfo};

}  // namespace seatkeyboard

WaylandSeatKeyboard::WaylandSeatKeyboard(wl_seat* seat, FocusChanged focus, KeyArrived key)
    : keyboard_(wl_seat_get_keyboard(seat)), focus_(std::move(focus)), key_(std::move(key)),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  wl_keyboard_add_listener(keyboard_, &seatkeyboard::listener, this);
  repeatTimer_.setSingleShot(false);
  connect(&repeatTimer_, &QTimer::timeout, this, [this] { repeat(); });
}

WaylandSeatKeyboard::~WaylandSeatKeyboard() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
  // The proxy belongs to its connection, so this object has to go before the display is
  // disconnected.
  wl_keyboard_destroy(keyboard_);
}

void WaylandSeatKeyboard::keymap(unsigned format, int fd, unsigned size) {
  // The descriptor is ours to close whatever comes of it.
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > largestKeymapBytes || !context_) {
    qCWarning(seatkeyboard::seatKeyboardLog, "the compositor's keymap (format %u, %u bytes) was not taken", format, size);
    return;
  }
  // A length past the file's end would map pages that fault when read.
  struct stat file {};
  if (::fstat(fd, &file) != 0 || file.st_size < off_t(size)) {
    qCWarning(seatkeyboard::seatKeyboardLog, "the compositor's keymap is shorter than it says (%u bytes)", size);
    return;
  }
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) {
    qCWarning(seatkeyboard::seatKeyboardLog, "the compositor's keymap could not be read");
    return;
  }
  // The text ends at its terminating zero, or at the end of what was sent when it has none.
  const auto* text = static_cast<const char*>(mapped);
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(context_, text, ::strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  ::munmap(mapped, size);
  xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
  // Nothing held has been touched up to here: a keymap that fails leaves an earlier one, with its
  // state, in use.
  if (!state) {
    if (keymap) xkb_keymap_unref(keymap);
    qCWarning(seatkeyboard::seatKeyboardLog, "the compositor's keymap could not be compiled");
    return;
  }
  // The repeating code belongs to the old keymap. The new state starts with no modifiers set,
  // until the next modifiers event.
  repeatTimer_.stop();
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

void WaylandSeatKeyboard::enter(wl_surface* surface) {
  // Keys already held as the keyboard comes were pressed for another window: they type nothing here.
  focused_ = surface;
  if (focus_) focus_(surface, true);
}

void WaylandSeatKeyboard::leave(wl_surface* surface) {
  repeatTimer_.stop();
  if (focused_ == surface) focused_ = nullptr;
  if (focus_) focus_(surface, false);
}

void WaylandSeatKeyboard::keyEvent(unsigned evdevCode, bool pressed) {
  // Releases are dropped here too: a key still held when the focus leaves gets no release record.
  if (!state_ || !focused_) return;
  // XKB counts key codes from evdev's plus 8.
  const unsigned code = evdevCode + 8;
  // The latest repeating key takes the timer over. With A (evdev 30, code 38) held, pressing B
  // (48, code 56) restarts the delay for 56; releasing A then doesn't match and B goes on.
  if (pressed && xkb_keymap_key_repeats(keymap_, code)) {
    repeating_ = code;
    repeatTimer_.start(seatkeyboard::repeatDelayMs);
  } else if (!pressed && code == repeating_) {
    repeatTimer_.stop();
    repeating_ = 0;
  }
  if (key_) key_(translate(code, pressed, false));
}

void WaylandSeatKeyboard::modifiers(unsigned depressed, unsigned latched, unsigned locked, unsigned group) {
  // The protocol tells one effective group, passed as the locked layout alone. xkb adds the three
  // layout arguments up, so group 1 given twice would select layout 2.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

void WaylandSeatKeyboard::repeat() {
  if (!state_ || !focused_ || !repeating_) return repeatTimer_.stop();
  // The first tick comes after the delay, later ones at the interval: 600, 640, 680 ms after the
  // press.
  repeatTimer_.setInterval(seatkeyboard::repeatIntervalMs);
  // Translated afresh at each tick, so a Shift pressed during the hold changes the text that
  // follows.
  if (key_) key_(translate(repeating_, true, true));
}

// Needs a state: both callers check state_ first.
SurfaceKey WaylandSeatKeyboard::translate(unsigned xkbCode, bool pressed, bool autoRepeat) const {
  SurfaceKey key;
  key.pressed = pressed;
  key.autoRepeat = autoRepeat;
  key.key = xkb::qtKeyOf(xkb_state_key_get_one_sym(state_, xkbCode));
  const auto active = [this](const char* name) {
    // The call gives -1 for a modifier the keymap lacks, which a plain truth test would take as
    // held.
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  if (active(XKB_MOD_NAME_SHIFT)) key.modifiers |= Qt::ShiftModifier;
  if (active(XKB_MOD_NAME_CTRL)) key.modifiers |= Qt::ControlModifier;
  if (active(XKB_MOD_NAME_ALT)) key.modifiers |= Qt::AltModifier;
  if (active(XKB_MOD_NAME_LOGO)) key.modifiers |= Qt::MetaModifier;
  char utf8[64] = {};
  const int length = xkb_state_key_get_utf8(state_, xkbCode, utf8, sizeof utf8);
  // The length returned is what the text needs, without its terminator: 63 bytes fit, while 64 or
  // more mean it was cut, and the text stays empty.
  if (length > 0 && length < int(sizeof utf8)) key.text = QString::fromUtf8(utf8, length);
  return key;
}

}  // namespace pellumar::platform::wayland
