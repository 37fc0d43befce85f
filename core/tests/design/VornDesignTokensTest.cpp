/*
 * Pins the design's colours to literal values, so that a changed token fails a test that names it.
 * A table holds the light and dark text form of the tokens, and the first test walks it in step
 * with VornDesign::colorTokens(). The later tests cover what that table can't show: decimal
 * components, increased-contrast variants, relations between tokens, and the rank, heat and
 * gradient helpers. The table is constant and no test leaves state behind, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/design/VornTokenCatalogue.h"

namespace pellumar {
namespace {

// One row of the table, kept as text because it is compared with what toString() returns. The
// match is exact, so an opacity is written "0.1" and not "0.10".
struct ExpectedToken {
  // Carries the group as a prefix, since short names repeat between groups: Primitive.surface and
  // Semantic.surface are separate rows.
  const char* fullName;
  const char* light;
  const char* dark;
};

// Every colour token as the design gives it: nearest byte values, and the opacity after a slash.
const std::vector<ExpectedToken> expectedTokens = {
    {"Primitive.base", "#E6E6EA", "#151920"},
    {"Primitive.base800", "#E8E8EB", "#1E2128"},
    {"Primitive.surface", "#FFFFFF", "#272A31"},
    {"Primitive.surfaceRaised", "#E4E5E8", "#373C43"},
    {"Primitive.surfaceSunken", "#E9EAED", "#1E2128"},
    {"Primitive.text", "#14161A", "#FFFFFF"},
    {"Primitive.muted", "#55575E", "#B4B4BC"},
    {"Primitive.subtle", "#5F6068", "#A6A6AE"},
    {"Primitive.success", "#166534", "#34C778"},
    {"Primitive.warn", "#805300", "#E0A52C"},
    {"Primitive.danger", "#B91C1C", "#FF8585"},
    {"Semantic.canvas", "#E8E8EB", "#1E2128"},
    {"Semantic.sidebarBackground", "#D9D9DE/0.25", "#171719/0.94"},
    {"Semantic.surface", "#FFFFFF", "#272A31"},
    {"Semantic.surfaceRaised", "#E4E5E8", "#373C43"},
    {"Semantic.surfaceSunken", "#E9EAED", "#1E2128"},
    {"Semantic.border", "#000000/0.08", "#FFFFFF/0.05"},
    {"Semantic.borderStrong", "#000000/0.16", "#FFFFFF/0.12"},
    {"Semantic.textPrimary", "#14161A", "#FFFFFF"},
    {"Semantic.textSecondary", "#55575E", "#B4B4BC"},
    {"Semantic.textTertiary", "#5F6068", "#A6A6AE"},
    {"Semantic.accent", "#1D4ED8", "#6CB0FB"},
    {"Semantic.accentFill", "#2563EB", "#2563EB"},
    {"Semantic.accentStrong", "#1E40AF", "#1D4ED8"},
    {"Semantic.accentMuted", "#3B82F6/0.15", "#3B82F6/0.15"},
    {"Semantic.success", "#166534", "#34C778"},
    {"Semantic.successMuted", "#34C778/0.14", "#3FCB88/0.14"},
    {"Semantic.danger", "#B91C1C", "#FF8585"},
    {"Semantic.dangerFill", "#B01C1C", "#DC2626"},
    {"Semantic.dangerMuted", "#EF4B4B/0.11", "#EF6B6B/0.14"},
    {"Semantic.warn", "#805300", "#E0A52C"},
    {"Semantic.warnMuted", "#E0A52C/0.14", "#E3B341/0.14"},
    {"Semantic.textOnAccent", "#FFFFFF", "#FFFFFF"},
    {"Semantic.textOnDanger", "#FFFFFF", "#FFFFFF"},
    {"Flat.groupFill", "#FFFFFF", "#FFFFFF/0.045"},
    {"Flat.groupBorder", "#000000/0.08", "#FFFFFF/0.08"},
    {"Flat.divider", "#000000/0.07", "#FFFFFF/0.07"},
    {"Flat.buttonFill", "#000000/0.06", "#FFFFFF/0.1"},
    {"Flat.buttonFillPressed", "#000000/0.11", "#FFFFFF/0.16"},
    {"Flat.hoverFill", "#000000/0.04", "#FFFFFF/0.05"},
    {"Flat.insetFill", "#FFFFFF", "#373C43"},
    {"Component.selectedNavigation", "#2563EB", "#2563EB"},
    {"Component.selectedNavigationLabel", "#FFFFFF", "#FFFFFF"},
    {"Component.hoveredNavigation", "#3B82F6/0.16", "#3B82F6/0.32"},
    {"Component.shortcutBackground", "#ECEDF0", "#3A3E44"},
    {"Component.focusRing", "#B83F85", "#D2579E"},
    {"Component.chosenGlyph", "#1D4ED8", "#60A5FA"},
    {"Component.switchTrackOff", "#000000/0.45", "#FFFFFF/0.4"},
    {"Glass.windowTint", "#E4E4E8/0.9", "#0C0E14/0.55"},
    {"Glass.hudTint", "#040406/0.85", "#040406/0.85"},
    {"Glass.hudSurfaceTint", "#FFFFFF/0.8", "#040406/0.85"},
    {"Glass.hudField", "#000000/0.05", "#FFFFFF/0.08"},
    {"Glass.hairline", "#000000/0.07", "#FFFFFF/0.06"},
    {"Glass.titleBar", "#000000/0.05", "#000000/0.22"},
    {"Glass.glow", "#3B82F6/0.35", "#3B82F6/0.35"},
    {"Insights.canvas", "#E4E5E9", "#0C1319"},
    {"Insights.track", "#D6E0F0", "#1E2A44"},
    {"Insights.barTrack", "#000000/0.06", "#FFFFFF/0.07"},
    {"Insights.card", "#FFFFFF", "#1A1F29"},
    {"Insights.cardBorder", "#000000/0.08", "#FFFFFF/0.07"},
    {"Insights.well", "#E6E9EE", "#232934"},
    {"Insights.grid", "#000000/0.07", "#FFFFFF/0.07"},
    {"Insights.baseline", "#000000/0.16", "#FFFFFF/0.16"},
    {"Insights.blue", "#3B82F6", "#3B82F6"},
    {"Insights.blueBright", "#60A5FA", "#60A5FA"},
    {"Insights.blueDeep", "#1D4ED8", "#1D4ED8"},
    {"Insights.green", "#34D399", "#34D399"},
    {"Insights.amber", "#F5A524", "#F5A524"},
    {"Insights.violet", "#B77BF7", "#B77BF7"},
    {"Insights.orange", "#F28434", "#F28434"},
    {"Insights.up", "#34D399", "#34D399"},
    {"Insights.down", "#F87171", "#F87171"},
    {"Insights.heatInk", "#0B1B3A", "#0B1B3A"},
};

// Rows and tokens are paired by position, not looked up by name. A token added in the middle of
// the catalogue needs its row at the same place here, or each later pair mismatches.
TEST(VornDesignTokens, EveryTokenHasItsLightAndDarkValue) {
  const auto& tokens = VornDesign::colorTokens();
  // Must stop the test on a mismatch: the loop is bounded by tokens.size() but also indexes
  // expectedTokens, so a longer catalogue would read past the end of the table.
  ASSERT_EQ(tokens.size(), expectedTokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ExpectedToken& expected = expectedTokens[i];
    SCOPED_TRACE(expected.fullName);
    // Checking the name as well as the colours makes a reordering show up as such, even between
    // tokens that share both colours, such as Primitive.surface and Semantic.surface.
    EXPECT_EQ(tokens[i].fullName(), QString::fromLatin1(expected.fullName));
    EXPECT_EQ(tokens[i].color.light.toString(), QString::fromLatin1(expected.light));
    EXPECT_EQ(tokens[i].color.dark.toString(), QString::fromLatin1(expected.dark));
  }
}

// The table sees only the nearest bytes: 0.78 * 255 = 198.9 shows as 199, which is C7, in #34C778.
// These tokens are therefore also compared with the decimals that define them.
TEST(VornDesignTokens, ColoursGivenAsDecimalsKeepTheirDefiningComponents) {
  EXPECT_EQ(VornDesign::Primitive::success.dark, VornColor::rgb(0.204, 0.78, 0.471));
  EXPECT_EQ(VornDesign::Primitive::warn.dark, VornColor::rgb(0.878, 0.647, 0.173));
  // The fourth argument is the opacity, the 0.14 after the slash in the table row.
  EXPECT_EQ(VornDesign::Semantic::successMuted.dark, VornColor::rgb(0.247, 0.796, 0.533, 0.14));
  EXPECT_EQ(VornDesign::Semantic::dangerMuted.dark, VornColor::rgb(0.937, 0.42, 0.42, 0.14));
  EXPECT_EQ(VornDesign::Semantic::warnMuted.dark, VornColor::rgb(0.89, 0.702, 0.255, 0.14));
}

// The table holds no increased-contrast colours, so changes to them surface here and in the next
// test. The accent rows show that the two settings combine: the four schemes give four different
// blues.
TEST(VornDesignTokens, AdaptiveTokensResolveByAppearanceAndContrast) {
  struct Case {
    AdaptiveColor token;
    ColorScheme scheme;
    VornColor expected;
  };
  const Case cases[] = {
      {VornDesign::Semantic::accent, {Appearance::light, ColorContrast::standard}, VornColor::hex(0x1D4ED8)},
      {VornDesign::Semantic::accent, {Appearance::dark, ColorContrast::standard}, VornColor::hex(0x6CB0FB)},
      {VornDesign::Semantic::accent, {Appearance::light, ColorContrast::increased}, VornColor::hex(0x1E40AF)},
      {VornDesign::Semantic::accent, {Appearance::dark, ColorContrast::increased}, VornColor::hex(0x93C5FD)},
      {VornDesign::Flat::divider, {Appearance::dark, ColorContrast::standard}, VornColor::white(0.07)},
      {VornDesign::Flat::divider, {Appearance::dark, ColorContrast::increased}, VornColor::white(0.25)},
      // A token without a stronger variant keeps its colour under increased contrast.
      {VornDesign::Semantic::surface, {Appearance::light, ColorContrast::increased}, VornColor::white()},
      {VornDesign::Semantic::surface, {Appearance::dark, ColorContrast::increased}, VornColor::hex(0x272A31)},
      {VornDesign::Semantic::textOnAccent, {Appearance::dark, ColorContrast::increased}, VornColor::white()},
  };
  // The message gives the expected colour, not the token, so the rows that expect white can't be
  // told apart by it alone.
  for (const Case& c : cases) EXPECT_EQ(c.token.resolved(c.scheme), c.expected) << c.expected.toString().toStdString();
}

// Guards against withOpacity() changing the standard colours and leaving the stronger variants as
// they were.
TEST(VornDesignTokens, AnOpacityScalesTheIncreasedVariantToo) {
  const AdaptiveColor half = VornDesign::Semantic::borderStrong.withOpacity(0.5);
  // A quarter here means that the unscaled increased variant has opacity 0.5. Scaling the standard
  // light value instead would give 0.16 * 0.5 = 0.08.
  EXPECT_EQ(half.resolved({Appearance::light, ColorContrast::increased}), VornColor::black(0.25));
  // 0.12 * 0.5 = 0.06. Halving a double loses no precision, so the comparison can be exact.
  EXPECT_EQ(half.resolved({Appearance::dark, ColorContrast::standard}), VornColor::white(0.06));
}

// The two bases are easy to mix up, as their light values #E8E8EB and #E6E6EA differ by at most
// two steps a channel.
TEST(VornDesignTokens, CanvasIsTheRaisedBaseNotTheBase) {
  EXPECT_EQ(VornDesign::Semantic::canvas, VornDesign::Primitive::base800);
  EXPECT_NE(VornDesign::Semantic::canvas, VornDesign::Primitive::base);
}

// Both are #1E2128 in the dark, but #E9EAED and #E8E8EB in the light, so neither token can stand
// in for the other.
TEST(VornDesignTokens, SunkenSurfaceSharesTheDarkVariantOfBase800ButNotTheLight) {
  EXPECT_EQ(VornDesign::Primitive::surfaceSunken.dark, VornDesign::Primitive::base800.dark);
  EXPECT_NE(VornDesign::Primitive::surfaceSunken.light, VornDesign::Primitive::base800.light);
}

// Holds for the dark variant alone: in the light one tint is white and the other nearly black.
TEST(VornDesignTokens, HudSurfaceTintInTheDarkIsTheHudTintWithItsOpacity) {
  EXPECT_EQ(VornDesign::Glass::hudSurfaceTint.dark, VornDesign::Glass::hudTint.dark);
  // The equality above would still hold if both tints changed together, so the opacity is pinned
  // as a number too.
  EXPECT_DOUBLE_EQ(VornDesign::Glass::hudSurfaceTint.dark.opacity, 0.85);
}

// The table lists them as separate entries, so changing one of the pair alone fails here.
TEST(VornDesignTokens, UpEqualsGreenInValue) { EXPECT_EQ(VornDesign::Insights::up, VornDesign::Insights::green); }

// Ranks count from zero, so 9 is the tenth row and 10 starts again with the colour of 0.
TEST(VornDesignTokens, RankColoursRepeatAfterTenRows) {
  EXPECT_EQ(VornDesign::Insights::rankColor(0), VornColor::hex(0x3B82F6));
  EXPECT_EQ(VornDesign::Insights::rankColor(9), VornColor::hex(0xEC4899));
  EXPECT_EQ(VornDesign::Insights::rankColor(10), VornColor::hex(0x3B82F6));
  // 11 wraps to 1, which shows that the colours go on cycling after the tenth row instead of
  // staying at the first one.
  EXPECT_EQ(VornDesign::Insights::rankColor(11), VornColor::hex(0x2DD4BF));
}

// Level 0 follows the appearance, because the well has its own light and dark value. Levels 1 and
// 4 are single colours, the same in both appearances.
TEST(VornDesignTokens, HeatLevelsRunFromTheWellToTheBrightestBlue) {
  EXPECT_EQ(VornDesign::Insights::heatColor(0), VornDesign::Insights::well);
  EXPECT_EQ(VornDesign::Insights::heatColor(1), AdaptiveColor::single(VornColor::hex(0x1E3A8A)));
  EXPECT_EQ(VornDesign::Insights::heatColor(4), AdaptiveColor::single(VornColor::hex(0x60A5FA)));
}

TEST(VornDesignTokens, GradientsRunTheirStopsBetweenTheirPoints) {
  const VornDesign::VornGradient indigo = VornDesign::Gradient::indigo();
  // An assertion, since the lines below index the stops and would read out of range if there were
  // fewer.
  ASSERT_EQ(indigo.stops.size(), 2u);
  EXPECT_EQ(indigo.stops[0].toString(), QStringLiteral("#908DD7"));
  EXPECT_EQ(indigo.stops[1].toString(), QStringLiteral("#776ECC"));
  EXPECT_DOUBLE_EQ(indigo.startY, 0);
  EXPECT_DOUBLE_EQ(indigo.endY, 1);
  // Equal x values make the gradient vertical; where that line lies across the width is left open.
  EXPECT_DOUBLE_EQ(indigo.startX, indigo.endX);

  const VornDesign::VornGradient hud = VornDesign::Gradient::hudPreview();
  ASSERT_EQ(hud.stops.size(), 3u);
  EXPECT_EQ(hud.stops[2].toString(), QStringLiteral("#321A32"));
  // From (0, 0) to (1, 1), so this gradient runs diagonally from corner to corner.
  EXPECT_DOUBLE_EQ(hud.startX, 0);
  EXPECT_DOUBLE_EQ(hud.startY, 0);
  EXPECT_DOUBLE_EQ(hud.endX, 1);
  EXPECT_DOUBLE_EQ(hud.endY, 1);
}

}  // namespace
}  // namespace pellumar
