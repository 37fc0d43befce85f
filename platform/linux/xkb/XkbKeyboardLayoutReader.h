#pragma once

#include <memory>

#include "pellumar/platform/insertion/KeyboardLayoutReader.h"

namespace pellumar::platform::xkb {

// xkbcommon over the X11 keyboard.
std::unique_ptr<KeyboardLayoutReader> makeXkbKeyboardLayoutReader();

}  // namespace pellumar::platform::xkb
