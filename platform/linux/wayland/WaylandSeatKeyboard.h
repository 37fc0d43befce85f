#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct wl_array;
struct wl_keyboard;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace pellumar::platform::wayland {

// A key of the seat's keyboard as one of our surfaces got it, in Qt's terms.
struct SurfaceKey {
  bool pressed = false;
  // A `Qt::Key`, or 0 for a key Qt has no name for.
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
  bool autoRepeat = false;
};

// The seat's keyboard on a connection of our own: the keymap the compositor sends, the modifiers
// it tells, and each key turned into Qt's key, modifiers and text while one of our surfaces has
// the keyboard. A held key repeats as Qt's own windows repeat it. Main thread.
class WaylandSeatKeyboard final : public QObject {
 public:
  using FocusChanged = std::function<void(wl_surface* surface, bool entered)>;
  using KeyArrived = std::function<void(const SurfaceKey& key)>;

  WaylandSeatKeyboard(wl_seat* seat, FocusChanged focus, KeyArrived key);
  ~WaylandSeatKeyboard() override;

  // The compositor's events, as the protocol's listener hands them on. A keymap that is not
  // XKB's text, too large or unreadable is ignored: keys then arrive as nothing until a good one.
  void keymap(unsigned format, int fd, unsigned size);
  void enter(wl_surface* surface);
  void leave(wl_surface* surface);
  void keyEvent(unsigned evdevCode, bool pressed);
  void modifiers(unsigned depressed, unsigned latched, unsigned locked, unsigned group);

  // Whether a keymap was taken (the keys can be read).
  bool hasKeymap() const { return state_ != nullptr; }

  // The largest keymap read; a compositor's is some tens of kilobytes.
  static constexpr unsigned largestKeymapBytes = 4u << 20;

 private:
  SurfaceKey translate(unsigned xkbCode, bool pressed, bool autoRepeat) const;
  void repeat();

  wl_keyboard* keyboard_ = nullptr;
  FocusChanged focus_;
  KeyArrived key_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  wl_surface* focused_ = nullptr;
  unsigned repeating_ = 0;
  QTimer repeatTimer_;
};

}  // namespace pellumar::platform::wayland
