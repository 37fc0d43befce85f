#include "pellumar/platform/insertion/KeyboardLayoutReader.h"

#include "xkb/XkbKeyboardLayoutReader.h"
#include "xkb/XkbKeymap.h"

namespace pellumar::platform {

namespace {

class XkbKeyboardLayoutReader final : public KeyboardLayoutReader {
 public:
  std::optional<KeyboardLayoutSnapshot> readCurrent() override {
    const auto keymap = xkb::XkbKeymap::read();
    if (!keymap) return std::nullopt;
    return KeyboardLayoutSnapshots::build(
        [&](quint16 code, KeyboardLayoutSnapshots::Layer layer) { return keymap->translate(code, layer); });
  }
};

}  // namespace

std::unique_ptr<KeyboardLayoutReader> xkb::makeXkbKeyboardLayoutReader() { return std::make_unique<XkbKeyboardLayoutReader>(); }

}  // namespace pellumar::platform
