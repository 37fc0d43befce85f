/*
 * Runs qtKeyOf over a table of XKB symbols and compares each result with the expected Qt key,
 * where 0 stands for no key.
 */
#include <gtest/gtest.h>

#include <Qt>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "xkb/XkbQtKeys.h"

namespace pellumar::platform::xkb {
namespace {

// The Qt key of each kind of XKB symbol a review's editor is typed with, as Qt's own windows
// report them.
TEST(XkbQtKeys, EachSymbolIsQtsKeyForIt) {
  struct Case {
    xkb_keysym_t symbol;
    int key;
    const char* what;
  };
  // Case is dropped: both a and A give Key_A. Cyrillic has no named Qt keys, so its small a gives
  // 0x0410, the code point of the capital. The keypad's Enter stays distinct from Return, while
  // its Home is the same key as the ordinary one.
  const Case cases[] = {
      {XKB_KEY_a, Qt::Key_A, "a letter, by its capital"},
      {XKB_KEY_A, Qt::Key_A, "a capital"},
      {XKB_KEY_5, Qt::Key_5, "a digit"},
      {XKB_KEY_space, Qt::Key_Space, "the space bar"},
      {XKB_KEY_comma, Qt::Key_Comma, "punctuation"},
      {XKB_KEY_adiaeresis, Qt::Key_Adiaeresis, "a Latin-1 letter"},
      {XKB_KEY_Cyrillic_a, 0x0410, "a Cyrillic letter, by its capital"},
      {XKB_KEY_Return, Qt::Key_Return, "Return, not its control character"},
      {XKB_KEY_KP_Enter, Qt::Key_Enter, "the keypad's Enter"},
      {XKB_KEY_Escape, Qt::Key_Escape, "Escape"},
      {XKB_KEY_BackSpace, Qt::Key_Backspace, "Backspace"},
      {XKB_KEY_Tab, Qt::Key_Tab, "Tab"},
      {XKB_KEY_ISO_Left_Tab, Qt::Key_Backtab, "Shift+Tab"},
      {XKB_KEY_Delete, Qt::Key_Delete, "Delete"},
      {XKB_KEY_Left, Qt::Key_Left, "an arrow"},
      {XKB_KEY_KP_Home, Qt::Key_Home, "the keypad's Home"},
      {XKB_KEY_Page_Down, Qt::Key_PageDown, "Page Down"},
      {XKB_KEY_F1, Qt::Key_F1, "the first function key"},
      {XKB_KEY_F12, Qt::Key_F12, "the twelfth"},
      {XKB_KEY_Shift_L, Qt::Key_Shift, "a modifier"},
      {XKB_KEY_Control_R, Qt::Key_Control, "the other Control"},
      {XKB_KEY_Super_L, Qt::Key_Meta, "the logo key"},
      {XKB_KEY_NoSymbol, 0, "no symbol"},
      {XKB_KEY_XF86AudioPlay, 0, "a media key Qt is not told of here"},
  };
  // EXPECT lets the loop go on after a mismatch, and the text names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(qtKeyOf(c.symbol), c.key) << c.what;
}

}  // namespace
}  // namespace pellumar::platform::xkb
