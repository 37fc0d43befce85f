#pragma once

#include <QtGlobal>
#include <optional>

namespace pellumar::platform {

// The virtual key code (the one stored shortcuts and hold keys use) of a key as a window's key
// event reports it: the X key code, read at the keyboard's first level so that Shift does not
// change which key it is, and the keysym as a fallback when the key map can't be read. Nothing
// for a key that no shortcut or hold key can use. Main thread.
std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode, quint32 nativeKeysym);

}  // namespace pellumar::platform
