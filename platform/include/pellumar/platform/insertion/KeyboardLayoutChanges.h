#pragma once

#include <functional>
#include <memory>

namespace pellumar::platform {

// Watches for the keyboard layout in force to change: another layout or keymap loaded (the
// user's layout switcher, setxkbmap, a keyboard plugged in) or another group of the same keymap
// chosen. It watches for as long as it lives.
class KeyboardLayoutChanges {
 public:
  virtual ~KeyboardLayoutChanges() = default;
};

// `changed` runs from the event loop of the calling thread after each change; the notifications
// of one change (a new keymap comes as several) are reported once. Without an X11 display with
// XKB nothing is ever reported.
std::unique_ptr<KeyboardLayoutChanges> watchKeyboardLayoutChanges(std::function<void()> changed);

}  // namespace pellumar::platform
