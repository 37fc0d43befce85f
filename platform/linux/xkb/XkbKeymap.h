#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/insertion/KeyboardLayoutSnapshot.h"

struct xkb_context;
struct xkb_keymap;
struct xcb_connection_t;

namespace pellumar::platform::xkb {

// The X server's keyboard map and the group in force, read once through xkbcommon-x11.
class XkbKeymap {
 public:
  // Nothing when there is no display or it has no XKB.
  static std::unique_ptr<XkbKeymap> read();
  // A keymap compiled here (the one a Wayland virtual keyboard uploads), in its first group;
  // takes over both references.
  static std::unique_ptr<XkbKeymap> adopt(xkb_context* context, xkb_keymap* keymap);
  ~XkbKeymap();
  XkbKeymap(const XkbKeymap&) = delete;
  XkbKeymap& operator=(const XkbKeymap&) = delete;

  // The X key code in the place of a virtual key code.
  std::optional<quint32> keycodeFor(quint16 virtualKeyCode) const;
  // What the key gives in a layer of the active group. The command layer is the plain layer of
  // the active group when that group types Latin letters, else of the first group that does (the
  // group applications read shortcuts from).
  std::optional<QString> translate(quint16 virtualKeyCode, KeyboardLayoutSnapshots::Layer layer) const;
  xkb_keymap* keymap() const { return keymap_; }

 private:
  XkbKeymap(xkb_context* context, xkb_keymap* keymap, quint32 group);
  std::optional<QString> text(quint32 keycode, quint32 group, bool shift, bool levelThree) const;
  bool groupTypesLatin(quint32 group) const;

  xkb_context* context_;
  xkb_keymap* keymap_;
  quint32 group_;
  quint32 commandGroup_;
};

}  // namespace pellumar::platform::xkb
