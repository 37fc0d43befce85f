/*
 * Checks the size rules for tiles, chips, brand marks and rounded corners, and then the progress
 * curve of the spring animation. The functions under test take plain numbers and return plain
 * numbers, so the cases need no setup. Sizes are chosen on both sides of the points where a
 * minimum or a cap takes over.
 */
#include <gtest/gtest.h>

#include "pellumar/core/design/VornGeometry.h"

namespace pellumar {
namespace {

struct TileCase {
  double size;
  double cornerRadius;
  double symbolSide;
};

TEST(VornGeometry, GradientTileRoundsItsRadiusAndSymbolFrameToWholePoints) {
  for (const TileCase& c : {TileCase{30, 8, 19}, TileCase{18, 5, 11}, TileCase{36, 9, 22}}) {
    SCOPED_TRACE(c.size);
    EXPECT_DOUBLE_EQ(VornGeometry::gradientTileCornerRadius(c.size), c.cornerRadius);
    EXPECT_DOUBLE_EQ(VornGeometry::gradientTileSymbolSide(c.size), c.symbolSide);
  }
}

TEST(VornGeometry, IconChipKeepsItsPlateRadiusAtLeastSixAndItsSymbolUnrounded) {
  // 10.56 is 0.22 of 48. The same share of 20 would be 4.4, so the minimum of 6 applies there.
  for (const TileCase& c : {TileCase{20, 6, 8.4}, TileCase{48, 10.56, 20.16}}) {
    SCOPED_TRACE(c.size);
    EXPECT_DOUBLE_EQ(VornGeometry::iconChipCornerRadius(c.size), c.cornerRadius);
    EXPECT_DOUBLE_EQ(VornGeometry::iconChipSymbolSize(c.size), c.symbolSide);
  }
}

TEST(VornGeometry, BrandMarkRadiusGrowsUpToFour) {
  EXPECT_DOUBLE_EQ(VornGeometry::brandMarkCornerRadius(20), 3.2);
  EXPECT_DOUBLE_EQ(VornGeometry::brandMarkSymbolSize(20), 13);
  // 0.16 of 25 is exactly the cap of 4; at 60 the same share would be 9.6.
  EXPECT_DOUBLE_EQ(VornGeometry::brandMarkCornerRadius(25), 4);
  EXPECT_DOUBLE_EQ(VornGeometry::brandMarkCornerRadius(60), 4);
}

TEST(VornGeometry, RadiusAboveHalfTheShorterSideGivesRoundEnds) {
  EXPECT_DOUBLE_EQ(VornGeometry::effectiveCornerRadius(999, 240, 32), 16);
  // Here the width is the shorter side, so the limit is 20 / 2 = 10.
  EXPECT_DOUBLE_EQ(VornGeometry::effectiveCornerRadius(999, 20, 50), 10);
  EXPECT_DOUBLE_EQ(VornGeometry::effectiveCornerRadius(8, 240, 32), 8);
  EXPECT_DOUBLE_EQ(VornGeometry::effectiveCornerRadius(16, 240, 32), 16);
}

}  // namespace
}  // namespace pellumar

#include "pellumar/core/design/VornMotion.h"

namespace pellumar {
namespace {

TEST(VornMotion, SpringStartsAtRestRisesMonotonicallyAndArrives) {
  EXPECT_DOUBLE_EQ(VornMotion::springProgress(0), 0);
  EXPECT_DOUBLE_EQ(VornMotion::springProgress(1), 1);
  // It leaves with no speed: the first hundredth of the time covers far less than a hundredth.
  EXPECT_LT(VornMotion::springProgress(0.01), 0.002);
  // The comparison is strict from zero on, so a flat stretch fails as well as a dip.
  double previous = 0;
  for (int step = 1; step <= 100; ++step) {
    const double now = VornMotion::springProgress(step / 100.0);
    EXPECT_GT(now, previous);
    previous = now;
  }
  EXPECT_GT(VornMotion::springProgress(0.5), 0.8);
}

}  // namespace
}  // namespace pellumar
