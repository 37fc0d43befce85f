/*
 * Checks how a keycap's face and edge are chosen from its state. Each test walks a table of inputs
 * with the expected colour and calls one VornKeycapStyle function per row. The faces are compared
 * as adaptive tokens, while the edges are final colours, because appearance and contrast are
 * already inputs to edge().
 */
#include <gtest/gtest.h>

#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/design/VornKeycapStyle.h"

namespace pellumar {
namespace {

struct FaceCase {
  VornKeycapKind kind;
  bool pressed;
  bool enabled;
  AdaptiveColor face;
};

// Each kind has three rows: at rest, pressed, and pressed while disabled. The third expects the
// resting face again, so the enabled flag has to win over the press. A pressed danger key has no
// token of its own and uses its fill at 0.78 opacity.
TEST(VornKeycapStyle, FaceFollowsKindAndPressButNeverPressesWhenDisabled) {
  using namespace VornDesign;
  const FaceCase cases[] = {
      {VornKeycapKind::solid, false, true, Semantic::accentFill},
      {VornKeycapKind::solid, true, true, Semantic::accentStrong},
      {VornKeycapKind::solid, true, false, Semantic::accentFill},
      {VornKeycapKind::muted, false, true, Flat::buttonFill},
      {VornKeycapKind::muted, true, true, Flat::buttonFillPressed},
      {VornKeycapKind::muted, true, false, Flat::buttonFill},
      {VornKeycapKind::danger, false, true, Semantic::dangerFill},
      {VornKeycapKind::danger, true, true, Semantic::dangerFill.withOpacity(0.78)},
      {VornKeycapKind::danger, true, false, Semantic::dangerFill},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " pressed " << c.pressed << " enabled " << c.enabled);
    EXPECT_EQ(VornKeycapStyle::face(c.kind, c.pressed, c.enabled), c.face);
  }
}

struct EdgeCase {
  VornKeycapKind kind;
  Appearance appearance;
  ColorContrast contrast;
  VornColor edge;
};

// The muted edge is clear in standard dark and appears only with increased contrast, while the
// solid dark edge stays at 0.35 in both. Danger expects 0.22 in both of its rows, though
// appearance and contrast differ.
TEST(VornKeycapStyle, EdgeFollowsKindAppearanceAndContrast) {
  const EdgeCase cases[] = {
      {VornKeycapKind::solid, Appearance::dark, ColorContrast::standard, VornColor::black(0.35)},
      {VornKeycapKind::solid, Appearance::light, ColorContrast::standard, VornColor::black(0.18)},
      {VornKeycapKind::solid, Appearance::dark, ColorContrast::increased, VornColor::black(0.35)},
      {VornKeycapKind::muted, Appearance::dark, ColorContrast::standard, VornColor::clear()},
      {VornKeycapKind::muted, Appearance::dark, ColorContrast::increased, VornColor::white(0.45)},
      {VornKeycapKind::muted, Appearance::light, ColorContrast::increased, VornColor::black(0.50)},
      {VornKeycapKind::danger, Appearance::dark, ColorContrast::standard, VornColor::black(0.22)},
      {VornKeycapKind::danger, Appearance::light, ColorContrast::increased, VornColor::black(0.22)},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << static_cast<int>(c.appearance) << " "
                                    << static_cast<int>(c.contrast));
    EXPECT_EQ(VornKeycapStyle::edge(c.kind, c.appearance, c.contrast), c.edge);
  }
}

TEST(VornKeycapStyle, EdgeIsThickerUnderIncreasedContrast) {
  EXPECT_DOUBLE_EQ(VornKeycapStyle::edgeWidth(ColorContrast::standard), 1.0);
  EXPECT_DOUBLE_EQ(VornKeycapStyle::edgeWidth(ColorContrast::increased), 1.5);
}

}  // namespace
}  // namespace pellumar
