#include "xkb/XkbKeymap.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "xkb/XkbKeyPositions.h"

namespace pellumar::platform::xkb {

std::unique_ptr<XkbKeymap> XkbKeymap::read() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<XkbKeymap> result;
  if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap =
        device >= 0 && context ? xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS)
                               : nullptr;
    if (keymap) {
      quint32 group = 0;
      if (xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device)) {
        group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
      }
      result.reset(new XkbKeymap(context, keymap, group));
    } else if (context) {
      xkb_context_unref(context);
    }
  }
  xcb_disconnect(connection);
  return result;
}

std::unique_ptr<XkbKeymap> XkbKeymap::adopt(xkb_context* context, xkb_keymap* keymap) {
  return std::unique_ptr<XkbKeymap>(new XkbKeymap(context, keymap, 0));
}

XkbKeymap::XkbKeymap(xkb_context* context, xkb_keymap* keymap, quint32 group)
    : context_(context), keymap_(keymap), group_(group), commandGroup_(group) {
  if (!groupTypesLatin(group_)) {
    for (quint32 candidate = 0; candidate < xkb_keymap_num_layouts(keymap_); ++candidate) {
      if (groupTypesLatin(candidate)) {
        commandGroup_ = candidate;
        break;
      }
    }
  }
}

XkbKeymap::~XkbKeymap() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

std::optional<quint32> XkbKeymap::keycodeFor(quint16 virtualKeyCode) const {
  const auto name = keyNameForVirtualKeyCode(virtualKeyCode);
  if (!name) return std::nullopt;
  const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap_, *name);
  if (keycode == XKB_KEYCODE_INVALID) return std::nullopt;
  return keycode;
}

std::optional<QString> XkbKeymap::text(quint32 keycode, quint32 group, bool shift, bool levelThree) const {
  // A state of our own with only the wanted modifiers, so that nothing the user holds counts.
  xkb_state* state = xkb_state_new(keymap_);
  if (!state) return std::nullopt;
  xkb_mod_mask_t mods = 0;
  if (shift) mods |= 1u << xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
  if (levelThree) {
    const auto index = xkb_keymap_mod_get_index(keymap_, "Mod5");
    if (index != XKB_MOD_INVALID) mods |= 1u << index;
  }
  xkb_state_update_mask(state, mods, 0, 0, 0, 0, group);
  // A dead key gives its own spacing character, as its key cap shows.
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, keycode);
  xkb_state_unref(state);
  if (keysym == XKB_KEY_NoSymbol) return std::nullopt;
  char32_t scalar = xkb_keysym_to_utf32(keysym);
  if (scalar == 0) {
    char name[64] = {};
    xkb_keysym_get_name(keysym, name, sizeof name);
    const QString spelled = QString::fromLatin1(name);
    if (spelled == QLatin1String("dead_acute")) scalar = U'\u00B4';
    else if (spelled == QLatin1String("dead_grave")) scalar = U'`';
    else if (spelled == QLatin1String("dead_circumflex")) scalar = U'^';
    else if (spelled == QLatin1String("dead_tilde")) scalar = U'~';
    else if (spelled == QLatin1String("dead_diaeresis")) scalar = U'\u00A8';
    else if (spelled == QLatin1String("dead_cedilla")) scalar = U'\u00B8';
    else return std::nullopt;
  }
  return QString::fromUcs4(&scalar, 1);
}

bool XkbKeymap::groupTypesLatin(quint32 group) const {
  const auto keycode = keycodeFor(0);
  if (!keycode) return false;
  const auto letter = text(*keycode, group, false, false);
  return letter && letter->size() == 1 && letter->front().unicode() < 0x80 && letter->front().isLetter();
}

std::optional<QString> XkbKeymap::translate(quint16 virtualKeyCode, KeyboardLayoutSnapshots::Layer layer) const {
  using Layer = KeyboardLayoutSnapshots::Layer;
  const auto keycode = keycodeFor(virtualKeyCode);
  if (!keycode) return std::nullopt;
  switch (layer) {
    case Layer::plain:
      return text(*keycode, group_, false, false);
    case Layer::shift:
      return text(*keycode, group_, true, false);
    case Layer::option:
      return text(*keycode, group_, false, true);
    case Layer::shiftOption:
      return text(*keycode, group_, true, true);
    case Layer::command:
      return text(*keycode, commandGroup_, false, false);
  }
  return std::nullopt;
}

}  // namespace pellumar::platform::xkb
