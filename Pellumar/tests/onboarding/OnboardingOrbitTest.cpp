#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "screens/onboarding/OnboardingOrbit.h"

namespace pellumar::app {
namespace {

using namespace OnboardingOrbit;
constexpr double pi = std::numbers::pi;

TEST(OnboardingOrbit, SizesAtTheLargestOrbitOnADoubleDensityDisplay) {
  EXPECT_EQ(logoSide(420), 97);  // 96.6
  EXPECT_EQ(pixels(logoSide(420), 2), 194);
  EXPECT_EQ(bubbleSide(420), 53);  // 52.5, half away from zero
  EXPECT_EQ(pixels(bubbleSide(420), 2), 106);
}

TEST(OnboardingOrbit, FullyShownOuterIconsReachTheEdgeOfTheSquare) {
  const Frame f = frame({420, 10, true});
  const Icon& top = f.icons.front();
  EXPECT_NEAR(top.center.x(), 210, 1e-9);
  EXPECT_NEAR(top.center.y(), 210 - 183.75, 1e-9);
  EXPECT_NEAR(top.center.y() - top.side / 2, 0, 0.5);
}

TEST(OnboardingOrbit, EaseOut) {
  const struct {
    double x;
    double eased;
  } cases[] = {{-1, 0}, {0, 0}, {0.5, 0.875}, {1, 1}, {3, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(easeOut(c.x), c.eased) << c.x;
}

TEST(OnboardingOrbit, TracksAccelerateFromRestThenCruise) {
  const double v = 1.2 / 60;
  const struct {
    double elapsed;
    double turns;
  } cases[] = {{-0.5, 0}, {0, 0}, {1, 1 * v / 4}, {2, 4 * v / 4}, {3, v * 2}, {52, v * 51}};
  for (const auto& c : cases) EXPECT_NEAR(turns(c.elapsed, 1.2, 2, false), c.turns, 1e-12) << c.elapsed;
  // The two pieces meet at the end of the ramp: no jump.
  EXPECT_NEAR(turns(2 - 1e-9, 1.2, 2, false), turns(2 + 1e-9, 1.2, 2, false), 1e-9);
  EXPECT_EQ(turns(30, 1.2, 2, true), 0);
}

TEST(OnboardingOrbit, DashesAreAboutNinePointsWithAtLeastTwentyFourAround) {
  // 2π·63 ≈ 395.8: 44 dashes and gaps of 4.498.
  EXPECT_NEAR(dashLength(63), 2 * pi * 63 / 44 / 2, 1e-12);
  // A small ring keeps 24 dashes.
  EXPECT_NEAR(dashLength(10), 2 * pi * 10 / 24 / 2, 1e-12);
}

TEST(OnboardingOrbit, ReducedMotionShowsTheFinishedStillPicture) {
  const Frame f = frame({420, -3, true});
  EXPECT_EQ(f.glowOpacity, 1);
  EXPECT_EQ(f.smallRing.trim, 1);
  EXPECT_EQ(f.largeRing.trim, 1);
  EXPECT_NEAR(f.smallRing.rotation, -pi / 2, 1e-12);
  EXPECT_NEAR(f.largeRing.rotation, -pi / 2, 1e-12);
  EXPECT_EQ(f.logoSide, 97);
  for (const Icon& icon : f.icons) {
    EXPECT_EQ(icon.opacity, 1);
    EXPECT_EQ(icon.side, 53);
  }
  // Slot 0 of each track at the top.
  EXPECT_NEAR(f.icons[7].center.x(), 210, 1e-9);
  EXPECT_NEAR(f.icons[7].center.y(), 210 - 420 * 0.2775, 1e-9);
}

TEST(OnboardingOrbit, EntranceCascadesAndTheTracksTurnApart) {
  const Frame start = frame({420, 0, false});
  EXPECT_EQ(start.logoOpacity, 0);
  EXPECT_NEAR(start.logoSide, 97 * 0.55, 1e-9);
  EXPECT_EQ(start.icons[0].opacity, 0);
  EXPECT_NEAR(start.icons[0].side, 53 * 0.6, 1e-9);
  // At 0.775 s the last icon has just arrived, the rings are not finished until 1.2 s.
  const Frame late = frame({420, 0.775, false});
  EXPECT_NEAR(late.icons[13].opacity, 1, 1e-12);
  EXPECT_LT(frame({420, 0.77, false}).icons[13].opacity, 1);
  EXPECT_LT(late.smallRing.trim, 1);
  EXPECT_NEAR(frame({420, 1.2, false}).smallRing.trim, 1, 1e-12);
  // Later, the outer slot 0 has moved clockwise and the inner one the other way.
  const Frame turning = frame({420, 10, false});
  EXPECT_GT(turning.icons[0].center.x(), 210);
  EXPECT_LT(turning.icons[7].center.x(), 210);
}

// The families of the models Pellumar can run: none of another system's own.
TEST(OnboardingOrbit, FourteenModelsOnTwoTracksOfSeven) {
  ASSERT_EQ(models().size(), 14u);
  for (const Model& model : models()) {
    EXPECT_EQ(model.inner, model.id >= 7);
    EXPECT_EQ(model.slot, model.id % 7);
    EXPECT_NE(model.brand, ModelBrand::system) << model.name.toStdString();
  }
  EXPECT_EQ(models()[0].name, QStringLiteral("Parakeet V3"));
  EXPECT_EQ(models()[13].name, QStringLiteral("Velloc Cavrel"));
  EXPECT_EQ(brands().size(), 8u);
}

}  // namespace
}  // namespace pellumar::app
