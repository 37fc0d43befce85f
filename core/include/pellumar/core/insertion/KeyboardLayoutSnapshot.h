#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "pellumar/core/insertion/KeyStroke.h"

namespace pellumar {

// One picture of a keyboard layout: what each key is labelled, which key gives a character while
// the command modifier is held (for the paste and copy keys), and which key and modifiers type a
// character. Characters are single grapheme clusters.
struct KeyboardLayoutSnapshot {
  std::map<quint16, QString> labels;
  std::map<QString, quint16> commandKeys;
  std::map<QString, KeyStroke> keyStrokes;

  friend bool operator==(const KeyboardLayoutSnapshot&, const KeyboardLayoutSnapshot&) = default;

  // The fallback before any layout was read: only the US command keys of a, c, v and z.
  static const KeyboardLayoutSnapshot& us();
};

namespace KeyboardLayoutSnapshots {

// The modifier states a translation is asked for.
enum class Layer { plain, shift, option, shiftOption, command };

// What one key gives in one layer; nothing when the key gives nothing printable. A backend wraps
// its layout library in this.
using Translate = std::function<std::optional<QString>(quint16 keyCode, Layer layer)>;

// The key codes looked at: 0 to 50 without Return (36), Tab (48) and Space (49).
const std::vector<quint16>& typingKeys();

// Builds a snapshot: the first layer and the lowest key that give a character win its stroke.
// A translation that holds a control character or only white space counts as none.
KeyboardLayoutSnapshot build(const Translate& translate);

// The upper-case form when it has as many characters as the text (ß stays ß).
QString label(const QString& text);

}  // namespace KeyboardLayoutSnapshots

}  // namespace pellumar
