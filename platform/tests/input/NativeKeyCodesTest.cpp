#include "pellumar/platform/input/NativeKeyCodes.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "pellumar/testing/RequireX11.h"

namespace pellumar::platform {
namespace {

// Without a key code the keysym decides, whatever the case Shift gave it.
TEST(NativeKeyCodes, TheKeysymDecidesWithoutAKeyCode) {
  EXPECT_EQ(keyCodeForNativeKey(0, XK_d), 2u);
  EXPECT_EQ(keyCodeForNativeKey(0, XK_D), 2u);
  EXPECT_EQ(keyCodeForNativeKey(0, XK_Control_R), 62u);
  EXPECT_EQ(keyCodeForNativeKey(0, XK_F13), std::nullopt);
}

// With the X key map, a shifted key is still the key it is on the keyboard: Shift+1 gives "!"
// as its keysym, and is the 1 key.
TEST(NativeKeyCodes, TheKeyCodeIsReadAtTheKeyboardsFirstLevel) {
  PELLUMAR_REQUIRE_X11();
  EXPECT_EQ(keyCodeForNativeKey(10, XK_exclam), 18u);  // X key code 10 is the 1 key
  EXPECT_EQ(keyCodeForNativeKey(40, XK_D), 2u);
}

}  // namespace
}  // namespace pellumar::platform
