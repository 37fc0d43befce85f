/*
 * Picks a keycap's face, edge and caption colours from its kind, state and colour scheme. The
 * caption depends on the face: captionInk layers the surfaces beneath the key, puts the face on
 * top and asks ContrastRatio for an ink that reads there.
 */
#include "pellumar/core/design/VornKeycapStyle.h"

#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::VornKeycapStyle {

AdaptiveColor face(VornKeycapKind kind, bool isPressed, bool isEnabled) {
  // A disabled key keeps its resting face even while pressed.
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
      // A muted key has a visible edge only under increased contrast.
      return contrast == ColorContrast::increased ? VornDesign::Semantic::borderStrong.resolved(ColorScheme{appearance, contrast})
                                                  : VornColor::clear();
    case VornKeycapKind::danger:
      return VornColor::black(0.22);
  }
  return VornColor::clear();
}

double edgeWidth(ColorContrast contrast) { return contrast == ColorContrast::increased ? 1.5 : 1.0; }

VornColor captionInk(const VornColor& hue, VornKeycapKind kind, bool isPressed, ColorScheme scheme) {
  // The row as the window glass draws it: the base, the window tint (left out under increased
  // contrast, which makes surfaces opaque), then the group's fill.
  VornColor row = VornDesign::Primitive::base.resolved(scheme);
  if (scheme.contrast == ColorContrast::standard)
    row = ContrastRatio::composited(VornDesign::Glass::windowTint.resolved(scheme), row);
  // Each layer is mixed over the result so far, so the order matters.
  row = ContrastRatio::composited(VornDesign::Flat::groupFill.resolved(scheme), row);
  // The face may be translucent, as the pressed danger face is at 0.78, so the contrast is judged
  // on the mixed colour.
  const VornColor drawnFace = ContrastRatio::composited(face(kind, isPressed, true).resolved(scheme), row);
  // The hue comes back unchanged if it reads well enough, otherwise shifted towards black or
  // white.
  return ContrastRatio::readableInk(hue, drawnFace);
}

}  // namespace pellumar::VornKeycapStyle
