/*
 * Keeps the compiled layout's text and the list of its empty key codes, and lends those codes to
 * characters. Lending only records a loan; text() writes the current loans into a fresh copy of
 * the base text, so clearing them is enough to have the plain layout again. A caller uploads that
 * text whenever the loans have changed.
 */
#include "wayland/VirtualKeymap.h"

#include <xkbcommon/xkbcommon.h>

namespace pellumar::platform::wayland {

namespace virtualkeymap {

// The text form closes each section with a line of its own.
qsizetype sectionEnd(const QByteArray& text, const char* section) {
  const qsizetype start = text.indexOf(section);
  if (start < 0) return -1;
  const qsizetype end = text.indexOf("\n};", start);
  // Past the newline, so that an insert here lands on lines of its own before the closing brace.
  return end < 0 ? -1 : end + 1;
}

// A character without a named keysym is spelled by its code point: 0x1F600 gives U1F600.
QByteArray keysymName(char32_t scalar) {
  const xkb_keysym_t keysym = xkb_utf32_to_keysym(scalar);
  char name[64] = {};
  if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name, sizeof name) <= 0) {
    return QByteArray("U") + QByteArray::number(static_cast<uint>(scalar), 16).toUpper();
  }
  return QByteArray(name);
}

}  // namespace virtualkeymap

std::unique_ptr<VirtualKeymap> VirtualKeymap::compile() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context) return nullptr;
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) {
    xkb_context_unref(context);
    return nullptr;
  }
  return std::unique_ptr<VirtualKeymap>(new VirtualKeymap(xkb::XkbKeymap::adopt(context, keymap)));
}

VirtualKeymap::VirtualKeymap(std::unique_ptr<xkb::XkbKeymap> layout) : layout_(std::move(layout)) {
  xkb_keymap* keymap = layout_->keymap();
  if (char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1)) {
    base_ = QByteArray(text);
    free(text);
  }
  // From the top, as the low codes are the keys a keyboard really has; up to 255, the highest
  // code every client takes.
  const xkb_keycode_t highest = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
  // The floor of 9 keeps the code at 1 or more once the synth subtracts 8, and stops the unsigned
  // count before it could wrap.
  for (xkb_keycode_t keycode = highest; keycode >= 9 && keycode >= xkb_keymap_min_keycode(keymap); --keycode) {
    if (xkb_keymap_num_layouts_for_key(keymap, keycode) != 0) continue;
    const char* name = xkb_keymap_key_get_name(keymap, keycode);
    if (name) {
      spare_.emplace_back(keycode, QByteArray(name));
    } else {
      // A code without a name, say 247, becomes <P247>. The base text does not declare it, so
      // text() must add that line before a symbol can refer to it.
      const QByteArray ours = QByteArray("P") + QByteArray::number(keycode);
      spare_.emplace_back(keycode, ours);
      addedNames_.push_back("\t<" + ours + "> = " + QByteArray::number(keycode) + ";\n");
    }
  }
}

// Leaves the loan's age alone; a caller that types with the key calls borrow() as well, to mark it
// used.
std::optional<quint32> VirtualKeymap::borrowedKeyFor(char32_t scalar) const {
  for (const auto& [keycode, loan] : loans_) {
    if (loan.scalar == scalar) return keycode;
  }
  return std::nullopt;
}

std::optional<quint32> VirtualKeymap::borrow(char32_t scalar) {
  // A character holds one code at most. Finding it lent changes only its age, not the text.
  if (const auto lent = borrowedKeyFor(scalar)) {
    loans_[*lent].lastUse = ++uses_;
    return lent;
  }
  if (spare_.empty()) return std::nullopt;
  std::optional<quint32> chosen;
  for (const auto& [keycode, name] : spare_) {
    if (!loans_.contains(keycode)) {
      chosen = keycode;
      break;
    }
  }
  if (!chosen) {
    // The oldest loan goes: the focused application reads the new keymap before any key after
    // it, so the code can be used again at once.
    auto oldest = loans_.begin();
    // Each use takes a new count, so ages never tie: of 4, 2 and 3, the loan with 2 is replaced.
    for (auto it = loans_.begin(); it != loans_.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    chosen = oldest->first;
  }
  loans_[*chosen] = {scalar, ++uses_};
  return chosen;
}

bool VirtualKeymap::giveBack() {
  const bool any = !loans_.empty();
  loans_.clear();
  return any;
}

QByteArray VirtualKeymap::text() const {
  QByteArray text = base_;
  // Added names go in even without loans.
  if (loans_.empty() && addedNames_.empty()) return text;
  QByteArray symbols;
  for (const auto& [keycode, loan] : loans_) {
    for (const auto& [spare, name] : spare_) {
      if (spare != keycode) continue;
      const QByteArray keysym = virtualkeymap::keysymName(loan.scalar);
      // Both levels carry the same keysym, so Shift does not change the character.
      symbols += "\tkey <" + name + "> { [ " + keysym + ", " + keysym + " ] };\n";
    }
  }
  const qsizetype symbolsEnd = virtualkeymap::sectionEnd(text, "xkb_symbols");
  if (symbolsEnd >= 0) text.insert(symbolsEnd, symbols);
  // Looked up after the first insert, which may have moved it.
  const qsizetype keycodesEnd = virtualkeymap::sectionEnd(text, "xkb_keycodes");
  if (keycodesEnd >= 0) {
    for (const auto& line : addedNames_) text.insert(keycodesEnd, line);
  }
  return text;
}

}  // namespace pellumar::platform::wayland
