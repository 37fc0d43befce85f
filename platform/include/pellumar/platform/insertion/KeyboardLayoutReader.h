#pragma once

#include <memory>
#include <optional>

#include "pellumar/core/insertion/KeyboardLayoutSnapshot.h"

namespace pellumar::platform {

// Reads the keyboard layout in force into a snapshot.
class KeyboardLayoutReader {
 public:
  virtual ~KeyboardLayoutReader() = default;
  // Nothing when no layout can be read (no display).
  virtual std::optional<KeyboardLayoutSnapshot> readCurrent() = 0;
};

// xkbcommon over the X11 keyboard.
std::unique_ptr<KeyboardLayoutReader> makeKeyboardLayoutReader();

}  // namespace pellumar::platform
