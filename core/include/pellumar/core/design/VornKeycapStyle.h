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

// 1.5 under increased contrast, 1 otherwise.
double edgeWidth(ColorContrast contrast);

}  // namespace VornKeycapStyle
}  // namespace pellumar
