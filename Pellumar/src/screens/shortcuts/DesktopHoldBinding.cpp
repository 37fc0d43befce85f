#include "screens/shortcuts/DesktopHoldBinding.h"

namespace pellumar::app::DesktopHoldBinding {

std::optional<QString> keysymName(HoldKeyChoice key) {
  switch (key) {
    case HoldKeyChoice::function: return std::nullopt;
    case HoldKeyChoice::leftCommand: return QStringLiteral("Super_L");
    case HoldKeyChoice::rightCommand: return QStringLiteral("Super_R");
    case HoldKeyChoice::leftOption: return QStringLiteral("Alt_L");
    case HoldKeyChoice::rightOption: return QStringLiteral("Alt_R");
    case HoldKeyChoice::leftControl: return QStringLiteral("Control_L");
    case HoldKeyChoice::rightControl: return QStringLiteral("Control_R");
    case HoldKeyChoice::leftShift: return QStringLiteral("Shift_L");
    case HoldKeyChoice::rightShift: return QStringLiteral("Shift_R");
  }
  return std::nullopt;
}

std::optional<QStringList> swayLines(HoldKeyChoice key) {
  const auto name = keysymName(key);
  if (!name) return std::nullopt;
  // sway runs a held key's binding again and again at the key's repeat rate: each run would be
  // one more `pellumar start`, and one still on its way when the key comes up would start a
  // dictation after the stop.
  return QStringList{QStringLiteral("bindsym --no-repeat %1 exec %2").arg(*name, startCommand),
                     QStringLiteral("bindsym --release %1 exec %2").arg(*name, stopCommand)};
}

}  // namespace pellumar::app::DesktopHoldBinding
