#pragma once

#include <xkbcommon/xkbcommon.h>

namespace pellumar::platform::xkb {

// The Qt key (a `Qt::Key` value) of an XKB key symbol, as Qt's own windows report it: the
// editing, moving and function keys by name, a character key by its character in upper case
// ("a" and "A" are both Qt::Key_A), and 0 for a symbol Qt has no key for.
int qtKeyOf(xkb_keysym_t symbol);

}  // namespace pellumar::platform::xkb
