/*
 * Checks which surface the overlay is drawn on and how large the floating capsule is for a plate,
 * a bar size and a stage of its growth.
 */
#include <gtest/gtest.h>

#include "screens/overlay/view/OverlaySurface.h"

namespace pellumar::app {
namespace {

// The housing size matters to the notch style alone; the other style gives the capsule even when a
// size is known.
TEST(OverlaySurfaces, TheNotchStyleDrawsTheIslandOnlyOverAKnownHousing) {
  EXPECT_EQ(OverlaySurfaces::choose(true, QSizeF(185, 32)), OverlaySurface::island);
  EXPECT_EQ(OverlaySurfaces::choose(true, std::nullopt), OverlaySurface::flatTab);
  EXPECT_EQ(OverlaySurfaces::choose(false, QSizeF(185, 32)), OverlaySurface::floatingCapsule);
}

// Working and finished plates take 19/28 of the bar's width: 112 gives 76. Collapsed, the width
// follows the height: 52 at 44, so 52 * 26 / 44 = 30.727… at 26. The radius is half the height.
// Without a plate the bar is ignored.
TEST(OverlaySurfaces, FloatingCapsuleWidthsFollowThePlateAndTheBarSize) {
  using M = VornDotMatrixMode;
  struct Case {
    const char* name;
    std::optional<M> mode;
    double hudCapsuleWidth;
    VornBarSize bar;
    bool grown;
    // Empty when no width is published.
    std::optional<double> width;
    double height;
    double radius;
  };
  const Case cases[] = {
      {"voice plate, standard bar", M::voice, 0, {268, 44}, true, 268, 44, 22},
      {"working plate", M::working, 300, {268, 44}, true, 181.85714285714286, 44, 22},
      {"finished plate", M::finished, 0, {268, 44}, true, 181.85714285714286, 44, 22},
      {"start of the spring-out", M::voice, 0, {268, 44}, false, 52, 44, 22},
      {"smallest bar", M::voice, 0, {112, 26}, true, 112, 26, 13},
      {"smallest bar, working", M::working, 0, {112, 26}, true, 76, 26, 13},
      {"smallest bar collapsed", M::voice, 0, {112, 26}, false, 30.727272727272727, 26, 13},
      {"no plate, no published width", std::nullopt, 0, {268, 44}, true, std::nullopt, 44, 22},
      {"no plate, published width", std::nullopt, 340, {200, 30}, true, 340, 44, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = OverlaySurfaces::floatingCapsule({c.mode, c.hudCapsuleWidth, c.bar, c.grown, false});
    // Must be an ASSERT, since the width is dereferenced next.
    ASSERT_EQ(size.width.has_value(), c.width.has_value());
    if (c.width) {
      EXPECT_NEAR(*size.width, *c.width, 1e-9);
    }
    EXPECT_DOUBLE_EQ(size.height, c.height);
    EXPECT_DOUBLE_EQ(size.cornerRadius, c.radius);
  }
  // The last flag asks for the card, whose size is fixed.
  const auto card = OverlaySurfaces::floatingCapsule({std::nullopt, 0, {268, 44}, true, true});
  EXPECT_EQ(card.width, 480);
  EXPECT_EQ(card.height, 220);
  EXPECT_EQ(card.cornerRadius, 26);
}

}  // namespace
}  // namespace pellumar::app
