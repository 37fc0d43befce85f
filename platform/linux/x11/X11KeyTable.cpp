/*
 * Translates between stored virtual key codes and X keysyms, and between our mouse button numbers
 * and those of X. Both key lookups walk one table and stop at the first match, so the first keysym
 * of an entry is the one given out, while the others only lead back to its key code. The button
 * functions undo each other, with the wheel left out.
 */
#include "x11/X11KeyTable.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace pellumar::platform::x11 {

// Built at the first call and kept until the program ends, so the reference stays valid. An entry
// needs at least one keysym, since the lookup takes the front one unchecked. A keysym listed under
// two key codes would read back as the earlier one.
const std::vector<KeyTableEntry>& keyTable() {
  static const std::vector<KeyTableEntry> table = {
      // letters
      {0, {XK_a}}, {1, {XK_s}}, {2, {XK_d}}, {3, {XK_f}}, {4, {XK_h}}, {5, {XK_g}}, {6, {XK_z}}, {7, {XK_x}},
      {8, {XK_c}}, {9, {XK_v}}, {11, {XK_b}}, {12, {XK_q}}, {13, {XK_w}}, {14, {XK_e}}, {15, {XK_r}},
      {16, {XK_y}}, {17, {XK_t}}, {31, {XK_o}}, {32, {XK_u}}, {34, {XK_i}}, {35, {XK_p}}, {37, {XK_l}},
      {38, {XK_j}}, {40, {XK_k}}, {45, {XK_n}}, {46, {XK_m}},
      // digits of the main row
      {18, {XK_1}}, {19, {XK_2}}, {20, {XK_3}}, {21, {XK_4}}, {22, {XK_6}}, {23, {XK_5}}, {25, {XK_9}},
      {26, {XK_7}}, {28, {XK_8}}, {29, {XK_0}},
      // punctuation
      {24, {XK_equal}}, {27, {XK_minus}}, {30, {XK_bracketright}}, {33, {XK_bracketleft}}, {39, {XK_apostrophe}},
      {41, {XK_semicolon}}, {42, {XK_backslash}}, {43, {XK_comma}}, {44, {XK_slash}}, {47, {XK_period}},
      {50, {XK_grave}},
      // named keys
      {36, {XK_Return}}, {48, {XK_Tab, XK_ISO_Left_Tab}}, {49, {XK_space}}, {51, {XK_BackSpace}}, {53, {XK_Escape}},
      // keypad
      {65, {XK_KP_Decimal, XK_KP_Delete}}, {67, {XK_KP_Multiply}}, {69, {XK_KP_Add}}, {71, {XK_Clear, XK_Num_Lock}},
      {75, {XK_KP_Divide}}, {76, {XK_KP_Enter}}, {78, {XK_KP_Subtract}}, {81, {XK_KP_Equal}},
      {82, {XK_KP_0, XK_KP_Insert}}, {83, {XK_KP_1, XK_KP_End}}, {84, {XK_KP_2, XK_KP_Down}},
      {85, {XK_KP_3, XK_KP_Page_Down}}, {86, {XK_KP_4, XK_KP_Left}}, {87, {XK_KP_5, XK_KP_Begin}},
      {88, {XK_KP_6, XK_KP_Right}}, {89, {XK_KP_7, XK_KP_Home}}, {91, {XK_KP_8, XK_KP_Up}},
      {92, {XK_KP_9, XK_KP_Page_Up}},
      // function keys
      {122, {XK_F1}}, {120, {XK_F2}}, {99, {XK_F3}}, {118, {XK_F4}}, {96, {XK_F5}}, {97, {XK_F6}}, {98, {XK_F7}},
      {100, {XK_F8}}, {101, {XK_F9}}, {109, {XK_F10}}, {103, {XK_F11}}, {111, {XK_F12}},
      // navigation
      {115, {XK_Home}}, {116, {XK_Prior}}, {117, {XK_Delete}}, {119, {XK_End}}, {121, {XK_Next}},
      {123, {XK_Left}}, {124, {XK_Right}}, {125, {XK_Down}}, {126, {XK_Up}},
      // modifiers (hold keys): Command is the Super key, Option the Alt key
      {55, {XK_Super_L, XK_Meta_L}}, {54, {XK_Super_R, XK_Meta_R, XK_Menu}}, {58, {XK_Alt_L}},
      {61, {XK_Alt_R, XK_ISO_Level3_Shift}}, {59, {XK_Control_L}}, {62, {XK_Control_R}}, {56, {XK_Shift_L}},
      {60, {XK_Shift_R}}, {57, {XK_Caps_Lock}}, {63, {0x100811d0}},  // XF86XK_Fn, the keysym of the kernel's KEY_FN
  };
  return table;
}

// Key code 0 is a real key, the letter a, so a miss is an empty optional and not zero.
std::optional<KeySym> keysymForKeyCode(quint32 keyCode) {
  for (const auto& entry : keyTable()) {
    if (entry.keyCode == keyCode) return entry.keysyms.front();
  }
  return std::nullopt;
}

// XK_ISO_Left_Tab, which Shift+Tab commonly produces, is found as the second keysym of its entry
// and gives 48, just as XK_Tab does. Letters are listed in lower case only, so XK_A finds nothing.
std::optional<quint32> keyCodeForKeysym(KeySym keysym) {
  for (const auto& entry : keyTable()) {
    for (const auto candidate : entry.keysyms) {
      if (candidate == keysym) return entry.keyCode;
    }
  }
  return std::nullopt;
}

// Expects 0 or more: the default branch would turn -1 into 4, which is a wheel button.
unsigned int xButtonForButtonNumber(int buttonNumber) {
  switch (buttonNumber) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 2;
    default:
      return static_cast<unsigned int>(buttonNumber + 5);  // 3 → 8 (back), 4 → 9 (forward), ...
  }
}

std::optional<int> buttonNumberForXButton(unsigned int xButton) {
  switch (xButton) {
    case 1:
      return 0;
    case 2:
      return 2;
    case 3:
      return 1;
    // X reports wheel steps as presses of these buttons, so they must not pass for a held button.
    case 4:
    case 5:
    case 6:
    case 7:
      return std::nullopt;
    default:
      // Undoes the + 5 of the other direction: 8 gives 3 and 9 gives 4.
      return static_cast<int>(xButton) - 5;
  }
}

}  // namespace pellumar::platform::x11
