#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace pellumar::platform::x11 {

using KeySym = unsigned long;

// The one table between the virtual key codes of stored shortcuts and hold keys and X keysyms.
// Each key has its main keysym first (the one a shortcut is grabbed by) and the others that the
// same key produces on common layouts (read back to the same key code).
struct KeyTableEntry {
  quint32 keyCode;
  std::vector<KeySym> keysyms;
};
const std::vector<KeyTableEntry>& keyTable();

std::optional<KeySym> keysymForKeyCode(quint32 keyCode);
std::optional<quint32> keyCodeForKeysym(KeySym keysym);

// Mouse buttons: ours count 0 left, 1 right, 2 middle, 3 back, 4 forward and on; X counts
// 1 left, 2 middle, 3 right, 4 to 7 for the wheel, 8 back, 9 forward and on.
unsigned int xButtonForButtonNumber(int buttonNumber);
// Nothing for the wheel.
std::optional<int> buttonNumberForXButton(unsigned int xButton);

}  // namespace pellumar::platform::x11
