#pragma once

#include <QString>
#include <cstdint>

namespace pellumar {

// An sRGB colour with an opacity. The components are the defining fractions (a byte value over
// 255, or the decimals a colour was specified with); the opacity multiplies the colour's alpha.
struct VornColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  // #RRGGBB, each byte over 255.
  static constexpr VornColor hex(std::uint32_t rgb, double opacity = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, opacity};
  }
  static constexpr VornColor rgb(double red, double green, double blue, double opacity = 1) {
    return {red, green, blue, opacity};
  }
  static constexpr VornColor white(double opacity = 1) { return {1, 1, 1, opacity}; }
  static constexpr VornColor black(double opacity = 1) { return {0, 0, 0, opacity}; }
  static constexpr VornColor clear() { return {0, 0, 0, 0}; }

  // The same colour with its opacity multiplied by `factor`.
  constexpr VornColor withOpacity(double factor) const { return {red, green, blue, opacity * factor}; }

  // "#RRGGBB" of the nearest byte values, or "#RRGGBB/0.08" when the colour is not opaque.
  QString toString() const;

  friend constexpr bool operator==(const VornColor&, const VornColor&) = default;
};

// The appearance a colour is drawn in.
enum class Appearance { light, dark };

// A colour token with a light and a dark variant. A single colour has the same value in both.
struct AdaptiveColor {
  VornColor light;
  VornColor dark;

  static constexpr AdaptiveColor single(VornColor color) { return {color, color}; }

  constexpr VornColor resolved(Appearance appearance) const {
    return appearance == Appearance::light ? light : dark;
  }
  constexpr AdaptiveColor withOpacity(double factor) const {
    return {light.withOpacity(factor), dark.withOpacity(factor)};
  }

  friend constexpr bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};

namespace VornDesign::Scheme {

// Whether this system switches a view's appearance between light and dark. The desktop reports
// no colour scheme to the toolkit, and the application runs dark, so it never does: every
// adaptive colour is drawn as its dark variant.
inline constexpr bool systemSwitchesAppearance = false;

// The appearance the application's views are drawn in.
inline constexpr Appearance currentAppearance = Appearance::dark;

// The colour a token shows where it is drawn.
constexpr VornColor drawn(const AdaptiveColor& token) {
  return systemSwitchesAppearance ? token.resolved(currentAppearance) : token.dark;
}

}  // namespace VornDesign::Scheme

}  // namespace pellumar
