#pragma once

#include "pellumar/core/design/VornColor.h"

// How well text or a line stands out from what lies under it, by the measure of the Web Content
// Accessibility Guidelines: body text needs 4.5:1, large text (18 points, or 14 points bold) 3:1.
namespace pellumar::ContrastRatio {

inline constexpr double bodyTextMinimum = 4.5;
inline constexpr double largeTextMinimum = 3.0;
// What a control or a state is recognised by (a switch's track, a chosen item's mark, a meter's
// fill, the focus ring) against what lies next to it.
inline constexpr double nonTextMinimum = 3.0;

// The relative luminance of an opaque sRGB colour, from 0 (black) to 1 (white).
double relativeLuminance(const VornColor& color);

// `top` laid over the opaque `bottom` by its opacity: the opaque colour a viewer sees.
VornColor composited(const VornColor& top, const VornColor& bottom);

// The ratio of the lighter colour's luminance to the darker's, each plus 0.05: from 1 to 21.
// Both colours are taken as opaque; composite a translucent one first.
double between(const VornColor& first, const VornColor& second);

// `color` as eight bits a channel show it (each channel rounded to the nearest of 256 steps), its
// opacity kept.
VornColor asDrawn(const VornColor& color);

// A page's hue as text on `ground`: the hue itself where it reads at `minimum` or more, else the
// hue mixed toward black on a light ground (toward white on a dark one) just far enough to read.
// The hues are bright on purpose, and on a light page amber or green text is barely there. The
// ratio is taken of both colours as drawn (asDrawn), and a mixed ink is returned as drawn.
VornColor readableInk(const VornColor& hue, const VornColor& ground, double minimum = bodyTextMinimum);

}  // namespace pellumar::ContrastRatio
