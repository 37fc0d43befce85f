#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "pellumar/core/design/VornColor.h"

// The application's shared colours, read by full name (VornDesign::Semantic::textSecondary).
// Each is a constant built at compile time; an alias is the token it names.
namespace pellumar::VornDesign {

namespace detail {
constexpr AdaptiveColor color(VornColor light, VornColor dark) { return {light, dark}; }
constexpr AdaptiveColor single(VornColor both) { return {both, both}; }
using C = VornColor;
}  // namespace detail

namespace Primitive {
using detail::C;
inline constexpr AdaptiveColor base = detail::color(C::hex(0xE6E6EA), C::hex(0x151920));
inline constexpr AdaptiveColor base800 = detail::color(C::hex(0xE8E8EB), C::hex(0x1E2128));
inline constexpr AdaptiveColor surface = detail::color(C::white(), C::hex(0x272A31));
inline constexpr AdaptiveColor surfaceRaised = detail::color(C::hex(0xE4E5E8), C::hex(0x373C43));
inline constexpr AdaptiveColor surfaceSunken = detail::color(C::hex(0xE9EAED), C::hex(0x1E2128));
inline constexpr AdaptiveColor text = detail::color(C::hex(0x14161A), C::white());
inline constexpr AdaptiveColor muted = detail::color(C::hex(0x55575E), C::hex(0xB4B4BC));
inline constexpr AdaptiveColor subtle = detail::color(C::hex(0x5F6068), C::hex(0xA6A6AE));
// The status hues are drawn as text, so on light grounds they are deep enough to be read.
inline constexpr AdaptiveColor success = detail::color(C::hex(0x166534), C::rgb(0.204, 0.78, 0.471));
inline constexpr AdaptiveColor warn = detail::color(C::hex(0x805300), C::rgb(0.878, 0.647, 0.173));
inline constexpr AdaptiveColor danger = detail::color(C::hex(0xB91C1C), C::hex(0xFF8585));
}  // namespace Primitive

namespace Semantic {
using detail::C;
inline constexpr AdaptiveColor canvas = Primitive::base800;
inline constexpr AdaptiveColor sidebarBackground = detail::color(C::hex(0xD9D9DE, 0.25), C::hex(0x171719, 0.94));
inline constexpr AdaptiveColor surface = Primitive::surface;
inline constexpr AdaptiveColor surfaceRaised = Primitive::surfaceRaised;
inline constexpr AdaptiveColor surfaceSunken = Primitive::surfaceSunken;
inline constexpr AdaptiveColor border =
    detail::color(C::black(0.08), C::white(0.05)).increased(C::black(0.30), C::white(0.28));
inline constexpr AdaptiveColor borderStrong =
    detail::color(C::black(0.16), C::white(0.12)).increased(C::black(0.50), C::white(0.45));
inline constexpr AdaptiveColor textPrimary = Primitive::text.increased(C::black(), C::white());
inline constexpr AdaptiveColor textSecondary = Primitive::muted.increased(C::hex(0x3A3C42), C::hex(0xD6D6DC));
inline constexpr AdaptiveColor textTertiary = Primitive::subtle.increased(C::hex(0x46484E), C::hex(0xC4C4CB));
// Links and accent text: the brand's blue, deep enough on light grounds and light enough on dark
// ones to be read.
inline constexpr AdaptiveColor accent =
    detail::color(C::hex(0x1D4ED8), C::hex(0x6CB0FB)).increased(C::hex(0x1E40AF), C::hex(0x93C5FD));
// The brand's blue behind white text (a selected row, a primary button), pressed deeper.
inline constexpr AdaptiveColor accentFill = detail::single(C::hex(0x2563EB)).increased(C::hex(0x1D4ED8), C::hex(0x1D4ED8));
inline constexpr AdaptiveColor accentStrong =
    detail::color(C::hex(0x1E40AF), C::hex(0x1D4ED8)).increased(C::hex(0x1E3A8A), C::hex(0x1E3A8A));
inline constexpr AdaptiveColor accentMuted = detail::single(C::hex(0x3B82F6, 0.15));
inline constexpr AdaptiveColor success = Primitive::success.increased(C::hex(0x14532D), C::hex(0x5EE29B));
inline constexpr AdaptiveColor successMuted = detail::color(C::rgb(0.204, 0.78, 0.471, 0.14), C::rgb(0.247, 0.796, 0.533, 0.14));
inline constexpr AdaptiveColor danger = Primitive::danger.increased(C::hex(0x991B1B), C::hex(0xFFA8A8));
// Red behind white text (a destructive button), where the danger hue itself is too light.
inline constexpr AdaptiveColor dangerFill = detail::color(C::hex(0xB01C1C), C::hex(0xDC2626)).increased(C::hex(0x991B1B), C::hex(0xB91C1C));
inline constexpr AdaptiveColor dangerMuted = detail::color(C::rgb(0.937, 0.294, 0.294, 0.11), C::rgb(0.937, 0.42, 0.42, 0.14));
inline constexpr AdaptiveColor warn = Primitive::warn.increased(C::hex(0x6B4500), C::hex(0xF2C35B));
inline constexpr AdaptiveColor warnMuted = detail::color(C::rgb(0.878, 0.647, 0.173, 0.14), C::rgb(0.89, 0.702, 0.255, 0.14));
inline constexpr AdaptiveColor textOnAccent = detail::single(C::white());
inline constexpr AdaptiveColor textOnDanger = detail::single(C::white());
}  // namespace Semantic

namespace Flat {
using detail::C;
inline constexpr AdaptiveColor groupFill = detail::color(C::white(), C::white(0.045));
// A group's edge is a hairline: the group is told by its fill and its place, and increased contrast
// draws the edge strong.
inline constexpr AdaptiveColor groupBorder =
    detail::color(C::black(0.08), C::white(0.08)).increased(C::black(0.30), C::white(0.30));
inline constexpr AdaptiveColor divider =
    detail::color(C::black(0.07), C::white(0.07)).increased(C::black(0.25), C::white(0.25));
inline constexpr AdaptiveColor buttonFill = detail::color(C::black(0.06), C::white(0.10));
inline constexpr AdaptiveColor buttonFillPressed = detail::color(C::black(0.11), C::white(0.16));
// Under a row the pointer is over: a shade fainter than a button's fill.
inline constexpr AdaptiveColor hoverFill = detail::color(C::black(0.04), C::white(0.05));
// An inset row inside a panel or on the window: on the light window the raised surface is the
// window's own grey, so the row is white there, and edged with the group border.
inline constexpr AdaptiveColor insetFill = detail::color(C::white(), Semantic::surfaceRaised.dark);
}  // namespace Flat

namespace Component {
using detail::C;
inline constexpr AdaptiveColor selectedNavigation = Semantic::accentFill;
inline constexpr AdaptiveColor selectedNavigationLabel = Semantic::textOnAccent;
inline constexpr AdaptiveColor hoveredNavigation = detail::color(C::hex(0x3B82F6, 0.16), C::hex(0x3B82F6, 0.32));
inline constexpr AdaptiveColor shortcutBackground = detail::color(C::hex(0xECEDF0), C::hex(0x3A3E44));
inline constexpr AdaptiveColor focusRing = detail::color(C::hex(0xB83F85), C::hex(0xD2579E));
// The mark of a chosen item (the microphone in use: its glyph on a muted keycap, its tile's
// outline): the bright blue reads on dark keycaps only; on light ones it is the deep blue.
inline constexpr AdaptiveColor chosenGlyph = detail::color(C::hex(0x1D4ED8), C::hex(0x60A5FA));
// The track of a switch that is off: the control is known by it, so it stands out 3:1 from the
// row, and the white knob 3:1 from it.
inline constexpr AdaptiveColor switchTrackOff = detail::color(C::black(0.45), C::white(0.40));
}  // namespace Component

namespace Glass {
using detail::C;
inline constexpr AdaptiveColor windowTint = detail::color(C::hex(0xE4E4E8, 0.9), C::hex(0x0C0E14, 0.55));
inline constexpr AdaptiveColor hudTint = detail::single(C::hex(0x040406, 0.85));
inline constexpr AdaptiveColor hudSurfaceTint = detail::color(C::white(0.8), hudTint.dark);
inline constexpr AdaptiveColor hudField = detail::color(C::black(0.05), C::white(0.08));
inline constexpr AdaptiveColor hairline =
    detail::color(C::black(0.07), C::white(0.06)).increased(C::black(0.25), C::white(0.25));
inline constexpr AdaptiveColor titleBar = detail::color(C::black(0.05), C::black(0.22));
inline constexpr AdaptiveColor glow = detail::single(C::hex(0x3B82F6, 0.35));
}  // namespace Glass

namespace Insights {
using detail::C;
inline constexpr AdaptiveColor canvas = detail::color(C::hex(0xE4E5E9), C::hex(0x0C1319));
inline constexpr AdaptiveColor track = detail::color(C::hex(0xD6E0F0), C::hex(0x1E2A44));
inline constexpr AdaptiveColor barTrack = detail::color(C::black(0.06), C::white(0.07));
inline constexpr AdaptiveColor card = detail::color(C::white(), C::hex(0x1A1F29));
inline constexpr AdaptiveColor cardBorder =
    detail::color(C::black(0.08), C::white(0.07)).increased(C::black(0.30), C::white(0.30));
inline constexpr AdaptiveColor well = detail::color(C::hex(0xE6E9EE), C::hex(0x232934));
inline constexpr AdaptiveColor grid =
    detail::color(C::black(0.07), C::white(0.07)).increased(C::black(0.18), C::white(0.18));
inline constexpr AdaptiveColor baseline =
    detail::color(C::black(0.16), C::white(0.16)).increased(C::black(0.45), C::white(0.45));
inline constexpr AdaptiveColor blue = detail::single(C::hex(0x3B82F6));
inline constexpr AdaptiveColor blueBright = detail::single(C::hex(0x60A5FA));
inline constexpr AdaptiveColor blueDeep = detail::single(C::hex(0x1D4ED8));
inline constexpr AdaptiveColor green = detail::single(C::hex(0x34D399));
inline constexpr AdaptiveColor amber = detail::single(C::hex(0xF5A524));
inline constexpr AdaptiveColor violet = detail::single(C::hex(0xB77BF7));
inline constexpr AdaptiveColor orange = detail::single(C::hex(0xF28434));
inline constexpr AdaptiveColor up = detail::single(C::hex(0x34D399));
inline constexpr AdaptiveColor down = detail::single(C::hex(0xF87171));
inline constexpr AdaptiveColor heatInk = detail::single(C::hex(0x0B1B3A));

// From the lowest activity to the highest.
inline constexpr std::array<VornColor, 4> heat = {C::hex(0x1E3A8A), C::hex(0x1D4ED8), C::hex(0x3B82F6), C::hex(0x60A5FA)};
// Tells the rows of a ranked list apart.
inline constexpr std::array<VornColor, 10> rank = {C::hex(0x3B82F6), C::hex(0x2DD4BF), C::hex(0x38BDF8), C::hex(0xFACC15),
                                                   C::hex(0xF97316), C::hex(0x8B5CF6), C::hex(0x22C55E), C::hex(0xEF4444),
                                                   C::hex(0x94A3B8), C::hex(0xEC4899)};

// The colour of a heat cell: the well for no activity (level 0 and below), the list above for
// levels 1 to 4 (a level above 4 is drawn as 4).
constexpr AdaptiveColor heatColor(int level) {
  if (level <= 0) return well;
  const std::size_t index = static_cast<std::size_t>(level > 4 ? 4 : level) - 1;
  return AdaptiveColor::single(heat[index]);
}

// The colour of a heat cell's label (its day number) at `level`: the secondary text on the well,
// white on the two deep shades, the heat ink on the two light ones, where white would not read.
constexpr AdaptiveColor heatLabelColor(int level) {
  if (level <= 0) return Semantic::textSecondary;
  return level <= 2 ? Semantic::textOnAccent : heatInk;
}

// A day of the month still to come: its well is drawn at this opacity, which says that the day
// has not come yet, while its number stays in the tertiary text at full strength: faded as well,
// the number would no longer read on the faded well.
inline constexpr double upcomingWellOpacity = 0.45;
constexpr AdaptiveColor upcomingDayLabelColor() { return Semantic::textTertiary; }

// The colour of the row at zero-based `position` of a ranked list; the list repeats after ten.
constexpr VornColor rankColor(std::size_t position) { return rank[position % rank.size()]; }
}  // namespace Insights

// A linear gradient: colours spread evenly from the first stop to the last, between two points
// in unit coordinates of the filled shape (0,0 the top leading corner).
struct VornGradient {
  std::vector<VornColor> stops;
  double startX = 0;
  double startY = 0;
  double endX = 0;
  double endY = 1;
};

namespace Gradient {
// Fills the fallback tile of a page icon.
inline VornGradient indigo() { return {{VornColor::hex(0x908DD7), VornColor::hex(0x776ECC)}, 0.5, 0, 0.5, 1}; }
inline VornGradient hudPreview() {
  return {{VornColor::hex(0x1A2E2E), VornColor::hex(0x1E193B), VornColor::hex(0x321A32)}, 0, 0, 1, 1};
}
}  // namespace Gradient

}  // namespace pellumar::VornDesign
