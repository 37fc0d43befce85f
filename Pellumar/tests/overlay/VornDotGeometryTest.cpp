#include <gtest/gtest.h>

#include <cmath>

#include "screens/overlay/drawing/VornDotFrameSchedule.h"
#include "screens/overlay/drawing/VornDotGeometry.h"

namespace pellumar::app {
namespace {

namespace G = VornDotGeometry;
using Layout = VornDotMatrixLayout;
using Mode = VornDotMatrixMode;

TEST(VornDotGeometry, FitsTheGridToTheView) {
  struct Case {
    Layout configured;
    double width, height;
    Layout drawn;
  };
  const Case cases[] = {
      // Shape mode: the grid overhangs the view with an odd number of rows.
      {{0, 0, 3.2, 2.2}, 100, 20, {33, 9, 3.2, 2.2}},
      {{0, 0, 3.2, 2.2}, 268, 44, {85, 15, 3.2, 2.2}},
      {{0, 0, 3.2, 2.2}, 64, 16, {21, 7, 3.2, 2.2}},
      // A fixed grid is kept.
      {{7, 5, 3.2, 2.2}, 100, 20, {7, 5, 3.2, 2.2}},
      // Rows given, columns fitted to the width.
      {{0, 3, 3.2, 2.2}, 100, 20, {31, 3, 3.2, 2.2}},
      {{0, 3, 3.2, 2.2}, 1, 20, {1, 3, 3.2, 2.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(G::fitted(c.configured, c.width, c.height), c.drawn);
  }
}

TEST(VornDotGeometry, AFixedGridSizesTheView) {
  const Layout fixed{7, 5, 3.2, 2.2};
  EXPECT_NEAR(*G::fixedWidth(fixed), 21.4, 1e-12);
  EXPECT_NEAR(*G::fixedHeight(fixed), 15, 1e-12);
  EXPECT_FALSE(G::fixedWidth({0, 5, 3.2, 2.2}));
  EXPECT_FALSE(G::fixedHeight({7, 0, 3.2, 2.2}));
  std::vector<double> reach{1};
  EXPECT_FALSE(G::reach(fixed, fixed, 21.4, 15, {{0, 0, 21.4, 15}}, reach));
  EXPECT_TRUE(reach.empty());
}

TEST(VornDotGeometry, ScalesDownToTheDesignHeightAndCapsTheLoopsGrid) {
  // Designed for 40 points, drawn in 20: pitch and dot size halved before fitting.
  EXPECT_EQ(G::drawnLayout({0, 0, 3.2, 2.2}, 40, VornDotStyle::strands, 100, 20), (Layout{64, 15, 1.6, 1.1}));
  // Loops in shape mode: at most 11 rows.
  const Layout loops = G::drawnLayout({0, 0, 3.2, 2.2}, 0, VornDotStyle::loops, 268, 44);
  EXPECT_DOUBLE_EQ(loops.pitch, 4.4);
  EXPECT_DOUBLE_EQ(loops.dotSize, 2.2 * 4.4 / 3.2);
  EXPECT_EQ(loops.rows, 11);
  // A fixed grid is never enlarged for loops.
  EXPECT_EQ(G::drawnLayout({7, 5, 3.2, 2.2}, 0, VornDotStyle::loops, 100, 44), (Layout{7, 5, 3.2, 2.2}));
}

TEST(VornDotGeometry, DotsAreCentredInTheCanvas) {
  const Layout drawn{33, 9, 3.2, 2.2};
  EXPECT_NEAR(G::dotX(drawn, 100, 16), 50, 1e-12);
  EXPECT_NEAR(G::dotY(drawn, 20, 4), 10, 1e-12);
  EXPECT_NEAR(G::dotX(drawn, 100, 0), 50 - 16 * 3.2, 1e-12);
}

TEST(VornDotGeometry, ShapeDistanceIsPositiveInside) {
  const G::Shape capsule{{0, 0, 100, 20}};
  EXPECT_NEAR(capsule.inside(50, 10), 10, 1e-12);
  EXPECT_NEAR(capsule.inside(50, 0), 0, 1e-12);
  EXPECT_NEAR(capsule.inside(0, 10), 0, 1e-12);
  EXPECT_NEAR(capsule.inside(10, 10), 10, 1e-12);
  EXPECT_NEAR(capsule.inside(3, 3), 10 - std::sqrt(98), 1e-12);
  EXPECT_LT(capsule.inside(-5, 10), 0);

  const G::Shape rounded{{0, 0, 100, 20}, 4.0};
  EXPECT_NEAR(rounded.inside(2, 10), 2, 1e-12);
  EXPECT_NEAR(rounded.inside(0, 0), 4 - std::sqrt(32), 1e-12);

  // Hanging from the top: straight top edge, lower corners round, lowest point at 2r.
  const G::Shape hanging{{0, 0, 100, 20}, std::nullopt, true};
  EXPECT_NEAR(hanging.inside(50, 1), 1, 1e-12);
  EXPECT_NEAR(hanging.inside(50, 20), 0, 1e-12);
  EXPECT_NEAR(hanging.inside(2, 1), 1, 1e-12);
  EXPECT_NEAR(hanging.inside(0.5, 5), 0.5, 1e-12);
  EXPECT_LT(hanging.inside(50, -1), 0);
}

TEST(VornDotGeometry, ARevealNeverNarrowsBelowTheHeight) {
  const G::Rect narrow = G::shapeRect(100, 20, 8.0);
  EXPECT_DOUBLE_EQ(narrow.width, 20);
  EXPECT_DOUBLE_EQ(narrow.x, 40);
  EXPECT_DOUBLE_EQ(G::shapeRect(100, 20, 500.0).width, 100);
  EXPECT_DOUBLE_EQ(G::shapeRect(100, 20, 60.0).x, 20);
  EXPECT_DOUBLE_EQ(G::shapeRect(100, 20, std::nullopt).width, 100);
}

TEST(VornDotGeometry, ReachFollowsTheCapsule) {
  const Layout configured{0, 0, 3.2, 2.2};
  const Layout drawn = G::fitted(configured, 268, 44);
  std::vector<double> reach;
  ASSERT_TRUE(G::reach(configured, drawn, 268, 44, {{0, 0, 268, 44}}, reach));
  ASSERT_EQ(reach.size(), 85u);
  // Threshold 0.3 × 2.2 + 1.44 × 3.2 = 5.268: in the straight middle, (22 − 5.268) / 3.2 rows.
  EXPECT_NEAR(reach[42], (22 - 5.268) / 3.2, 22.0 / 4096 / 3.2 + 1e-12);
  // The overhanging end columns lie outside; the reach shrinks toward the round ends.
  EXPECT_EQ(reach.front(), 0);
  EXPECT_EQ(reach.back(), 0);
  EXPECT_LT(reach[4], reach[10]);
  EXPECT_NEAR(reach[84 - 10], reach[10], 1e-9);
}

TEST(VornDotGeometry, IntensityLevelsRoundHalfAwayFromZeroAndStopAt32) {
  const std::pair<double, int> cases[] = {{0, 0},     {1.0 / 64, 1}, {1.0 / 65, 0}, {0.5, 16},
                                          {1, 32},    {1.7, 32},     {-0.2, -6},    {NAN, 0}};
  for (const auto& [value, level] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(G::intensityLevel(value), level);
  }
}

TEST(VornDotGeometry, AMessageFitsAtTheLargestScaleItsShapeAllows) {
  const auto arrangements = VornDotLettering::arrangements("No speech detected");
  const Layout configured{0, 0, 3.2, 2.2};
  // The 268 × 44 bar: 83 columns × 2.5 = 207.5 points of one line fit its straight middle.
  {
    const Layout drawn = G::fitted(configured, 268, 44);
    const auto fit = G::fitMessage(arrangements, true, {{0, 0, 268, 44}}, drawn, 44);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->arrangement, 0u);
    EXPECT_DOUBLE_EQ(fit->scale, 2.5);
  }
  // A narrower bar takes the two-line form or shrinks; a tiny one fits nothing.
  {
    const Layout drawn = G::fitted(configured, 160, 44);
    const auto fit = G::fitMessage(arrangements, true, {{0, 0, 160, 44}}, drawn, 44);
    ASSERT_TRUE(fit);
    EXPECT_NE(fit->arrangement, 0u);
  }
  {
    const Layout drawn = G::fitted(configured, 40, 12);
    EXPECT_FALSE(G::fitMessage(arrangements, true, {{0, 0, 40, 12}}, drawn, 12));
  }
  // Outside shape mode nothing is tested.
  const auto fixed = G::fitMessage(arrangements, false, {{0, 0, 10, 10}}, {7, 5, 3.2, 2.2}, 10);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->arrangement, 0u);
  EXPECT_DOUBLE_EQ(fixed->scale, 2.5);
  EXPECT_FALSE(G::fitMessage({}, false, {{0, 0, 10, 10}}, {7, 5, 3.2, 2.2}, 10));
}

TEST(VornDotFrameSchedule, FrameIntervals) {
  struct Case {
    VornDotFrameSchedule::Inputs inputs;
    double interval;
    bool still;
    bool paused;
  };
  using In = VornDotFrameSchedule::Inputs;
  const Case cases[] = {
      // Active: every frame of the window, at most 60 a second.
      {In{false, false, true, Mode::voice, false, true, 0}, 1.0 / 60, false, false},
      // Quiet and inactive: one frame every 0.05 s; above 0.04 full rate again.
      {In{false, false, true, Mode::voice, false, false, 0.04}, 0.05, false, false},
      {In{false, false, true, Mode::voice, false, false, 0.041}, 1.0 / 60, false, false},
      {In{false, false, true, Mode::voice, false, false, NAN}, 0.05, false, false},
      // Any other mode runs at full rate.
      {In{false, false, true, Mode::working, false, false, 0}, 1.0 / 60, false, false},
      {In{false, false, true, Mode::failed, true, false, 0}, 1.0 / 60, false, false},
      // Reduced motion from either source: still pictures, 1/12 s apart, no frames of its own.
      {In{true, false, true, Mode::voice, false, true, 0.5}, 1.0 / 12, true, true},
      {In{false, true, true, Mode::working, false, true, 0.5}, 1.0 / 12, true, true},
      // Hidden: paused, even while working.
      {In{false, false, false, Mode::working, false, true, 0.5}, 1.0 / 60, false, true},
      // A spelled message in voice mode stands still.
      {In{false, false, true, Mode::voice, true, true, 0.5}, 1.0 / 60, false, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto schedule = VornDotFrameSchedule::decide(cases[i].inputs);
    EXPECT_DOUBLE_EQ(schedule.interval, cases[i].interval);
    EXPECT_EQ(schedule.still, cases[i].still);
    EXPECT_EQ(schedule.paused, cases[i].paused);
  }
}

}  // namespace
}  // namespace pellumar::app
