#pragma once

#include <algorithm>
#include <cmath>

// Sizes the design system's decorative pieces derive from the one size a caller gives them.
namespace pellumar::VornGeometry {

// A rounded rectangle limits its corner radius to half its shorter side, so a large radius
// (a capsule asks for 999) gives fully rounded ends.
inline double effectiveCornerRadius(double radius, double width, double height) {
  return std::max(0.0, std::min(radius, std::min(width, height) / 2));
}

// Gradient tile of side `size`: corner radius and symbol frame, each rounded to a whole point
// (halves away from zero).
inline double gradientTileCornerRadius(double size) { return std::round(size * 0.26); }
inline double gradientTileSymbolSide(double size) { return std::round(size * 0.62); }

// Icon chip of side `size`: the keycap plate's corner radius (never below 6) and the symbol's
// font size (not rounded).
inline double iconChipCornerRadius(double size) { return std::max(size * 0.22, 6.0); }
inline double iconChipSymbolSize(double size) { return size * 0.42; }

// The brand mark drawn without its logo: a symbol at 0.65 of the side on a plate whose radius
// grows with the side up to 4.
inline double brandMarkCornerRadius(double size) { return std::min(size * 0.16, 4.0); }
inline double brandMarkSymbolSize(double size) { return size * 0.65; }

// Every control's keyboard-focus ring: 2 wide, just outside the control.
inline constexpr double focusRingWidth = 2;
// A disabled control is drawn at this opacity.
inline constexpr double disabledOpacity = 0.45;

}  // namespace pellumar::VornGeometry
