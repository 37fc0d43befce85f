#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "xkb/XkbKeymap.h"

namespace pellumar::platform::wayland {

// The keymap a virtual keyboard types with: the layout xkbcommon compiles from the session's
// defaults (XKB_DEFAULT_LAYOUT and its kin, else US), plus characters that layout has no key for,
// each given for a while to a key code the layout leaves empty.
class VirtualKeymap {
 public:
  // Nothing when xkbcommon cannot compile a keymap (no XKB data installed).
  static std::unique_ptr<VirtualKeymap> compile();

  const xkb::XkbKeymap& layout() const { return *layout_; }
  // The XKB key code (evdev + 8) in the place of a virtual key code.
  std::optional<quint32> keycodeFor(quint16 virtualKeyCode) const { return layout_->keycodeFor(virtualKeyCode); }

  // The key code that gives `scalar` now, if one does.
  std::optional<quint32> borrowedKeyFor(char32_t scalar) const;
  // Gives `scalar` a spare key code, taking back the one used longest ago when all are taken;
  // the keymap text changes and must be uploaded before the key is pressed. Nothing when the
  // layout leaves no code spare.
  std::optional<quint32> borrow(char32_t scalar);
  // Takes every borrowed code back; answers whether there were any.
  bool giveBack();
  std::size_t spareCount() const { return spare_.size(); }

  // The keymap in xkbcommon's text form, with the borrowed characters.
  QByteArray text() const;

 private:
  explicit VirtualKeymap(std::unique_ptr<xkb::XkbKeymap> layout);

  std::unique_ptr<xkb::XkbKeymap> layout_;
  QByteArray base_;
  // Key codes with no symbols, and the names they go by in the keymap (ours where they had none).
  std::vector<std::pair<quint32, QByteArray>> spare_;
  std::vector<QByteArray> addedNames_;
  struct Loan {
    char32_t scalar = 0;
    unsigned long long lastUse = 0;
  };
  std::map<quint32, Loan> loans_;
  unsigned long long uses_ = 0;
};

}  // namespace pellumar::platform::wayland
