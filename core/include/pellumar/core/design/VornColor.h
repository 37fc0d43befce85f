#pragma once

#include <QString>
#include <cstdint>
#include <optional>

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

// The desktop's contrast setting.
enum class ColorContrast { standard, increased };

// What a colour is resolved for where it is drawn: the appearance and the contrast setting.
struct ColorScheme {
  Appearance appearance = Appearance::dark;
  ColorContrast contrast = ColorContrast::standard;

  friend constexpr bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// A colour token with a light and a dark variant. A single colour has the same value in both.
// Under increased contrast a token may be stronger: text darker on light and lighter on dark,
// lines more opaque, fills under white text deeper. A token without such a variant keeps its
// colour under increased contrast.
struct AdaptiveColor {
  VornColor light;
  VornColor dark;
  std::optional<VornColor> lightIncreased = std::nullopt;
  std::optional<VornColor> darkIncreased = std::nullopt;

  static constexpr AdaptiveColor single(VornColor color) { return {color, color}; }

  constexpr VornColor resolved(Appearance appearance) const {
    return appearance == Appearance::light ? light : dark;
  }
  constexpr VornColor resolved(ColorScheme scheme) const {
    if (scheme.contrast == ColorContrast::increased) {
      const auto& increased = scheme.appearance == Appearance::light ? lightIncreased : darkIncreased;
      if (increased) return *increased;
    }
    return resolved(scheme.appearance);
  }
  // The same token with these colours under increased contrast.
  constexpr AdaptiveColor increased(VornColor lightColor, VornColor darkColor) const {
    return {light, dark, lightColor, darkColor};
  }
  constexpr AdaptiveColor withOpacity(double factor) const {
    const auto scaled = [factor](const std::optional<VornColor>& color) -> std::optional<VornColor> {
      if (!color) return std::nullopt;
      return color->withOpacity(factor);
    };
    return {light.withOpacity(factor), dark.withOpacity(factor), scaled(lightIncreased), scaled(darkIncreased)};
  }

  friend constexpr bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};

}  // namespace pellumar
