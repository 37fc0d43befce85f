/*
 * Finds the key table's code for a native key, first by the keycode's unshifted symbol in the
 * first layout, then by the keysym passed in.
 */
#include "pellumar/platform/input/NativeKeyCodes.h"

#include "x11/X11Display.h"
#include "x11/X11KeyTable.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pellumar::platform {

namespace {

// A connection of its own for reading the key map, opened once on first use.
Display* keyMapDisplay() {
  // The first attempt's result is kept, even a failure; without a live connection, lookups rest on
  // the keysym alone.
  static x11::Connection* connection = [] {
    auto opened = x11::Connection::open();
    return opened ? *opened : nullptr;
  }();
  return connection && !connection->isLost() ? connection->display() : nullptr;
}

}  // namespace

std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode, quint32 nativeKeysym) {
  // KeyCode is one byte, so without this range check 264 would be looked up as 8.
  if (nativeKeyCode >= 8 && nativeKeyCode <= 255) {
    if (Display* display = keyMapDisplay()) {
      const KeySym base = XkbKeycodeToKeysym(display, static_cast<KeyCode>(nativeKeyCode), 0, 0);
      if (base != NoSymbol) {
        if (const auto code = x11::keyCodeForKeysym(base)) return code;
      }
    }
  }
  KeySym lower = 0;
  KeySym upper = 0;
  // XK_A gives XK_a here, matching the unshifted symbol used above.
  XConvertCase(nativeKeysym, &lower, &upper);
  if (const auto code = x11::keyCodeForKeysym(lower)) return code;
  return x11::keyCodeForKeysym(nativeKeysym);
}

}  // namespace pellumar::platform
