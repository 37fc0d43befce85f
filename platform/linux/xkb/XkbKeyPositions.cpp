#include "xkb/XkbKeyPositions.h"

#include <array>
#include <utility>

namespace pellumar::platform::xkb {

std::optional<const char*> keyNameForVirtualKeyCode(quint16 keyCode) {
  static constexpr std::array<std::pair<quint16, const char*>, 55> names = {{
      {0, "AC01"},  {1, "AC02"},  {2, "AC03"},  {3, "AC04"},  {4, "AC06"},  {5, "AC05"},  {6, "AB01"},
      {7, "AB02"},  {8, "AB03"},  {9, "AB04"},  {10, "LSGT"}, {11, "AB05"}, {12, "AD01"}, {13, "AD02"},
      {14, "AD03"}, {15, "AD04"}, {16, "AD06"}, {17, "AD05"}, {18, "AE01"}, {19, "AE02"}, {20, "AE03"},
      {21, "AE04"}, {22, "AE06"}, {23, "AE05"}, {24, "AE12"}, {25, "AE09"}, {26, "AE07"}, {27, "AE11"},
      {28, "AE08"}, {29, "AE10"}, {30, "AD12"}, {31, "AD09"}, {32, "AD07"}, {33, "AD11"}, {34, "AD08"},
      {35, "AD10"}, {36, "RTRN"}, {37, "AC09"}, {38, "AC07"}, {39, "AC11"}, {40, "AC08"}, {41, "AC10"},
      {42, "BKSL"}, {43, "AB08"}, {44, "AB10"}, {45, "AB06"}, {46, "AB07"}, {47, "AB09"}, {48, "TAB"},
      {49, "SPCE"}, {50, "TLDE"}, {51, "BKSP"}, {53, "ESC"},  {56, "LFSH"}, {58, "RALT"},
  }};
  static constexpr std::array<std::pair<quint16, const char*>, 3> more = {{{59, "LCTL"}, {55, "LWIN"}, {114, "INS"}}};
  for (const auto& [code, name] : names) {
    if (code == keyCode) return name;
  }
  for (const auto& [code, name] : more) {
    if (code == keyCode) return name;
  }
  return std::nullopt;
}

}  // namespace pellumar::platform::xkb
