#include "pellumar/core/design/VornKeycapStyle.h"

#include "pellumar/core/design/VornDesign.h"

namespace pellumar::VornKeycapStyle {

AdaptiveColor face(VornKeycapKind kind, bool isPressed, bool isEnabled) {
  const bool pressed = isPressed && isEnabled;
  switch (kind) {
    case VornKeycapKind::solid:
      return pressed ? VornDesign::Semantic::accentStrong : VornDesign::Semantic::accentFill;
    case VornKeycapKind::muted:
      return pressed ? VornDesign::Flat::buttonFillPressed : VornDesign::Flat::buttonFill;
    case VornKeycapKind::danger:
      return pressed ? VornDesign::Semantic::dangerFill.withOpacity(0.78) : VornDesign::Semantic::dangerFill;
  }
  return VornDesign::Flat::buttonFill;
}

VornColor edge(VornKeycapKind kind, Appearance appearance, ColorContrast contrast) {
  switch (kind) {
    case VornKeycapKind::solid:
      return VornColor::black(appearance == Appearance::dark ? 0.35 : 0.18);
    case VornKeycapKind::muted:
      return contrast == ColorContrast::increased ? VornDesign::Semantic::borderStrong.resolved(ColorScheme{appearance, contrast})
                                                  : VornColor::clear();
    case VornKeycapKind::danger:
      return VornColor::black(0.22);
  }
  return VornColor::clear();
}

double edgeWidth(ColorContrast contrast) { return contrast == ColorContrast::increased ? 1.5 : 1.0; }

}  // namespace pellumar::VornKeycapStyle
