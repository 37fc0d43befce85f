// The modifiers the inserter waits for, read from the X server: the keys held down, each as its
// own flag, and never a modifier that is only locked or latched.
#include <gtest/gtest.h>

#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pellumar::platform {
namespace {

void press(Display* display, KeySym symbol, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
  XSync(display, False);
}

TEST(X11HeldModifiers, AreTheModifierKeysHeldDown) {
  PELLUMAR_REQUIRE_X11();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto keyboard = makeKeyboardSynth();
  ASSERT_FALSE(keyboard->unavailableReason().has_value());
  ASSERT_EQ(keyboard->heldModifiers(), 0u) << "a key is still down from elsewhere";

  const struct {
    KeySym key;
    quint32 flag;
  } cases[] = {
      {XK_Shift_L, KeyFlags::shift},    {XK_Shift_R, KeyFlags::shift},  {XK_Control_L, KeyFlags::control},
      {XK_Control_R, KeyFlags::control}, {XK_Alt_L, KeyFlags::option},  {XK_Super_L, KeyFlags::command},
  };
  for (const auto& c : cases) {
    press(display, c.key, true);
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return keyboard->heldModifiers() == c.flag; }, 5000))
        << XKeysymToString(c.key) << ": " << keyboard->heldModifiers().value_or(0);
    press(display, c.key, false);
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return keyboard->heldModifiers() == 0u; }, 5000))
        << XKeysymToString(c.key);
  }
  XCloseDisplay(display);
}

// Shift Lock or a sticky Shift waiting for the next key: no key is down, and none will come up.
TEST(X11HeldModifiers, ALockedOrLatchedModifierIsNotHeld) {
  PELLUMAR_REQUIRE_X11();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto keyboard = makeKeyboardSynth();
  ASSERT_FALSE(keyboard->unavailableReason().has_value());
  const auto effective = [&] {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    return static_cast<unsigned>(state.mods);
  };
  struct Case {
    const char* name;
    Bool (*set)(Display*, unsigned int, unsigned int, unsigned int);
  };
  for (const Case c : {Case{"locked", XkbLockModifiers}, Case{"latched", XkbLatchModifiers}}) {
    c.set(display, XkbUseCoreKbd, ShiftMask | ControlMask, ShiftMask | ControlMask);
    XSync(display, False);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return (effective() & ShiftMask) != 0; }, 5000)) << c.name;
    EXPECT_EQ(keyboard->heldModifiers(), 0u) << c.name;
    c.set(display, XkbUseCoreKbd, ShiftMask | ControlMask, 0);
    XSync(display, False);
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return (effective() & (ShiftMask | ControlMask)) == 0; }, 5000));
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace pellumar::platform
