/*
 * Paints progress rings onto a transparent base and samples their alpha at chosen angles, once at
 * pixel ratio 1 and once at 2. A strong alpha counts as the drawn arc and a weak one as the track
 * beneath it. The choice between a measured and a turning ring is checked separately, without
 * painting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "screens/traypanel/StatusItemProgressIcon.h"

namespace pellumar::app {
namespace {

using Icon = StatusItemProgressIcon;

// The alpha of the ring at `degrees` (counter-clockwise from three o'clock) on its radius.
int ringAlpha(const QImage& image, double degrees) {
  const double ratio = image.devicePixelRatio();
  // In logical units the ring's line is centred 1.3 inside a 20-wide icon: (20 - 2.6) / 2 = 8.7.
  const double radius = (20 - 2 * 1.3) / 2;
  const double radians = degrees * M_PI / 180;
  const int x = static_cast<int>((10 + radius * std::cos(radians)) * ratio);
  // Image rows grow downward, so the sine is subtracted. At 90 degrees and ratio 2, y is (10 -
  // 8.7) × 2 = 2.6, cut to row 2.
  const int y = static_cast<int>((10 - radius * std::sin(radians)) * ratio);
  // The strongest pixel around the point, since a 1.6-wide line covers no pixel centre exactly.
  int alpha = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (image.valid(x + dx, y + dy)) alpha = std::max(alpha, qAlpha(image.pixel(x + dx, y + dy)));
  return alpha;
}

QImage base() {
  // The base differs in size from both expected results, 20 and 40 pixels, so the size check shows
  // that the ratio decides.
  QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Faint track only: under 0.25 × 255 plus antialiasing slack; a drawn arc is nearly opaque.
bool isArc(int alpha) { return alpha > 150; }

// Angles are in the degrees of ringAlpha(), not in progress; an empty list skips that check.
struct RingCase {
  const char* name;
  Icon::Ring ring;
  std::vector<double> drawnAt;
  std::vector<double> bareAt;
};

class StatusItemProgressIconRingTest : public ::testing::TestWithParam<std::tuple<RingCase, qreal>> {};

TEST_P(StatusItemProgressIconRingTest, DrawsTheArcWhereItBelongs) {
  const auto& [c, ratio] = GetParam();
  const QImage image = Icon::image(base(), c.ring, Qt::black, ratio);
  ASSERT_EQ(image.size(), QSize(20, 20) * ratio);
  for (double at : c.drawnAt) EXPECT_TRUE(isArc(ringAlpha(image, at))) << c.name << " at " << at;
  for (double at : c.bareAt) {
    const int alpha = ringAlpha(image, at);
    EXPECT_FALSE(isArc(alpha)) << c.name << " at " << at;
    EXPECT_GT(alpha, 20) << c.name << ": the faint track is there at " << at;
  }
}

// Eight rings at two ratios give sixteen runs. Progress runs clockwise from twelve while the
// angles run counter-clockwise from three, so progress p ends at 90 - 360p degrees: 0.5 ends at
// -90, which puts 60, 0 and -60 on the arc.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusItemProgressIconRingTest,
    ::testing::Combine(
        ::testing::Values(
            RingCase{"progress 0: only the track", Icon::Determinate{0}, {}, {90, 0, 270, 180}},
            // Clockwise from twelve o'clock to six: the right half.
            RingCase{"progress 0.5: the right half", Icon::Determinate{0.5}, {60, 0, -60}, {120, 180, 240}},
            RingCase{"progress 1: the full circle", Icon::Determinate{1}, {90, 0, 270, 180}, {}},
            RingCase{"progress above 1: the full circle", Icon::Determinate{1.7}, {45, 225}, {}},
            RingCase{"negative progress: only the track", Icon::Determinate{-1}, {}, {90, 0, 270, 180}},
            RingCase{"no number: only the track", Icon::Determinate{std::numeric_limits<double>::quiet_NaN()}, {},
                     {90, 0}},
            RingCase{"phase 0: the quarter from twelve to three", Icon::Indeterminate{0}, {60, 30}, {180, 270}},
            RingCase{"phase 0.25: the quarter from three to six", Icon::Indeterminate{0.25}, {-30, -60}, {90, 180}}),
        ::testing::Values(1.0, 2.0)));

TEST(StatusItemProgressIconTest, AJobOfUnknownTotalTurnsTheRingInsteadOfShowingABareTrack) {
  // The flag matters at progress zero: false turns the ring, true gives an empty measured one. A
  // missing progress turns it either way, and 0.4 is shown as measured even with false.
  EXPECT_TRUE(std::holds_alternative<Icon::Indeterminate>(Icon::ring(0.0, false, 0.5)));
  EXPECT_TRUE(std::holds_alternative<Icon::Indeterminate>(Icon::ring(std::nullopt, true, 0.5)));
  EXPECT_EQ(std::get<Icon::Indeterminate>(Icon::ring(std::nullopt, false, 0.375)).phase, 0.375);
  ASSERT_TRUE(std::holds_alternative<Icon::Determinate>(Icon::ring(0.0, true, 0)));
  EXPECT_EQ(std::get<Icon::Determinate>(Icon::ring(0.4, false, 0)).fraction, 0.4);
}

}  // namespace
}  // namespace pellumar::app
