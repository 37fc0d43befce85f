#pragma once

#include <QtGlobal>

namespace pellumar {

// One physical key press with the modifiers it needs. Key codes are the virtual key codes that
// stored shortcuts use (0 is the key in the place of the US "a"); the keyboard backend maps each
// to the key in the same place on this desktop. `option` is the third-level key (AltGr here).
struct KeyStroke {
  quint16 keyCode = 0;
  bool shift = false;
  bool option = false;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

}  // namespace pellumar
