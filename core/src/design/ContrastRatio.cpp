#include "pellumar/core/design/ContrastRatio.h"

#include <algorithm>
#include <cmath>

namespace pellumar::ContrastRatio {

namespace {
// An sRGB component as linear light.
double linear(double component) {
  return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(const VornColor& color) {
  return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

VornColor composited(const VornColor& top, const VornColor& bottom) {
  const double a = std::clamp(top.opacity, 0.0, 1.0);
  const auto mix = [a](double over, double under) { return over * a + under * (1 - a); };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), 1};
}

double between(const VornColor& first, const VornColor& second) {
  const double one = relativeLuminance(first);
  const double two = relativeLuminance(second);
  return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

VornColor asDrawn(const VornColor& color) {
  const auto channel = [](double value) { return std::round(std::clamp(value, 0.0, 1.0) * 255.0) / 255.0; };
  return {channel(color.red), channel(color.green), channel(color.blue), color.opacity};
}

VornColor readableInk(const VornColor& hue, const VornColor& ground, double minimum) {
  // Judged as the screen shows them: a mix that reads only by a rounding the screen does not
  // keep (4.50 in the sum, 4.48 once drawn) is not taken.
  const VornColor opaqueGround = asDrawn(composited(ground, VornColor::white()));
  const VornColor seen = composited(hue, opaqueGround);
  if (between(asDrawn(seen), opaqueGround) >= minimum) return hue;
  const VornColor toward = relativeLuminance(opaqueGround) > 0.18 ? VornColor::black() : VornColor::white();
  // Twenty steps of 5 % keep the hue recognisable and always end at black or white, which read.
  for (int step = 1; step <= 20; ++step) {
    const double share = step / 20.0;
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    const VornColor mixed =
        asDrawn({mix(seen.red, toward.red), mix(seen.green, toward.green), mix(seen.blue, toward.blue), 1});
    if (between(mixed, opaqueGround) >= minimum) return mixed;
  }
  return toward;
}

}  // namespace pellumar::ContrastRatio
