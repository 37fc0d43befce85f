#pragma once

#include "pellumar/core/design/VornColor.h"

// The colours and edge of the keycap face behind every button, by kind, press, appearance and
// contrast.
namespace pellumar {

enum class VornKeycapKind { solid, muted, danger };

namespace VornKeycapStyle {

// The fill: a disabled keycap never shows its pressed face.
AdaptiveColor face(VornKeycapKind kind, bool isPressed, bool isEnabled);

// The fine inner edge, in the appearance it is drawn in.
VornColor edge(VornKeycapKind kind, Appearance appearance, ColorContrast contrast);

// A caption in `hue` (as resolved in `scheme`) on the face of a keycap of `kind` in a group's row of the window, where the
// design system's buttons sit: the hue itself where it reads there, else the hue made readable
// (a hold-to-delete button's danger caption on its pressed muted face, in the dark).
VornColor captionInk(const VornColor& hue, VornKeycapKind kind, bool isPressed, ColorScheme scheme);

// 1.5 under increased contrast, 1 otherwise.
double edgeWidth(ColorContrast contrast);

}  // namespace VornKeycapStyle
}  // namespace pellumar
