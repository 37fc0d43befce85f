#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "LiveWordMotion.h"

namespace pellumar::app {
namespace {

using LiveWordMotion::Look;

void expectLook(const Look& actual, const Look& expected) {
  EXPECT_NEAR(actual.opacity, expected.opacity, 1e-9);
  EXPECT_NEAR(actual.grow, expected.grow, 1e-9);
  EXPECT_NEAR(actual.rise, expected.rise, 1e-9);
  EXPECT_NEAR(actual.slide, expected.slide, 1e-9);
  EXPECT_NEAR(actual.blur, expected.blur, 1e-9);
}

// Half-way through in time is seven eighths of the way on the OutCubic curve: 1 - (1 - 0.5)^3.
TEST(LiveWordMotion, AnArrivingWordFadesInGrowsRisesAndSharpensAlongTheCurve) {
  struct Case {
    int elapsedMs;
    int durationMs;
    bool reduced;
    Look expected;
  };
  const Case cases[] = {
      {0, 300, false, {0, 0.86, 5, 0, 3}},
      {150, 300, false, {0.875, 0.86 + 0.14 * 0.875, 5 * 0.125, 0, 3 * 0.125}},
      {300, 300, false, {1, 1, 0, 0, 0}},
      // Past its end a word stays settled.
      {450, 300, false, {1, 1, 0, 0, 0}},
      // Under reduced motion it only fades in, over its shorter time.
      {0, 160, true, {0, 1, 0, 0, 0}},
      {80, 160, true, {0.875, 1, 0, 0, 0}},
      {160, 160, true, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.elapsedMs << " of " << c.durationMs << (c.reduced ? " reduced" : ""));
    expectLook(LiveWordMotion::arriving(c.elapsedMs, c.durationMs, c.reduced), c.expected);
  }
}

// The fade of a departure takes five eighths of its time (187 ms of 300), the rest all of it; a
// word that leaves mid-arrival leaves from where it stood, its rise kept.
TEST(LiveWordMotion, ALeavingWordFadesByFiveEighthsOfTheWayAndSlidesShrinksAndBlursToTheEnd) {
  const double fadeAt150 = 1 - std::pow(1 - 150.0 / 187.0, 3);
  const Look midArrival{0.5, 0.95, 2, 0, 1};
  struct Case {
    Look from;
    int elapsedMs;
    int durationMs;
    bool reduced;
    Look expected;
  };
  const Case cases[] = {
      {LiveWordMotion::settled, 0, 300, false, {1, 1, 0, 0, 0}},
      {LiveWordMotion::settled, 150, 300, false, {1 - fadeAt150, 1 - 0.1 * 0.875, 0, -12 * 0.875, 4 * 0.875}},
      {LiveWordMotion::settled, 187, 300, false, {0, 1 - 0.1 * (1 - std::pow(1 - 187.0 / 300.0, 3)), 0,
                                                  -12 * (1 - std::pow(1 - 187.0 / 300.0, 3)),
                                                  4 * (1 - std::pow(1 - 187.0 / 300.0, 3))}},
      {LiveWordMotion::settled, 300, 300, false, {0, 0.9, 0, -12, 4}},
      {midArrival, 150, 300, false,
       {0.5 * (1 - fadeAt150), 0.95 - 0.05 * 0.875, 2, -12 * 0.875, 1 + 3 * 0.875}},
      // Under reduced motion it only fades, by 100 ms of 160, and settles what it still had of an
      // arrival.
      {LiveWordMotion::settled, 50, 160, true, {0.125, 1, 0, 0, 0}},
      {midArrival, 160, 160, true, {0, 1, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.elapsedMs << " of " << c.durationMs << (c.reduced ? " reduced" : ""));
    expectLook(LiveWordMotion::leaving(c.from, c.elapsedMs, c.durationMs, c.reduced), c.expected);
  }
}

TEST(LiveWordMotion, AWordIsDrawnAtTheNearestWholeFiftieth) {
  const std::pair<double, double> cases[] = {{0.86, 0.86}, {0.9125, 0.92}, {0.9825, 0.98}, {0.991, 1}, {1, 1}, {0.9, 0.9}};
  for (const auto& [grow, drawn] : cases) {
    SCOPED_TRACE(grow);
    EXPECT_DOUBLE_EQ(LiveWordMotion::drawnScale(grow), drawn);
  }
}

}  // namespace
}  // namespace pellumar::app
