#pragma once

#include <QtGlobal>
#include <optional>

namespace pellumar::platform::xkb {

// The XKB name of the key in the place of a virtual key code (the US "a" key is "AC01"), so that
// strokes name the same physical key whatever layout or keycode set the server uses. Option is
// the third-level key (right Alt, AltGr).
std::optional<const char*> keyNameForVirtualKeyCode(quint16 keyCode);

}  // namespace pellumar::platform::xkb
