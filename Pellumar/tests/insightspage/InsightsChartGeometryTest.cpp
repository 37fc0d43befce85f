/*
 * Checks the numbers behind the insights drawings without painting anything: the usage chart's
 * axis, bucket positions, hover and tooltip, the smooth curve and its filled area, the sparkline
 * and the look of the delta pill. Charts and sparklines split their values into runs at gaps, and
 * InsightsSmoothLine turns runs into move, line and cubic segments. The same segments can be
 * closed into an area or written as SVG path text. Expected coordinates are worked out from small
 * round sizes, with y growing downwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "screens/insightspage/InsightsDeltaPill.h"
#include "screens/insightspage/InsightsSmoothLine.h"
#include "screens/insightspage/InsightsSparkline.h"
#include "screens/insightspage/InsightsUsageChart.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using InsightsSmoothLine::Segment;
using Kind = InsightsSmoothLine::Segment::Kind;

using testing::english;

// Step times intervals covers the largest value in each case: 7 takes 4 steps of 2, up to 8, and
// 100 is met exactly by 4 steps of 25. Three is the least, so 9 gets 3 steps of 5 although two
// would reach it. Zero and negative tops fall back to 3 steps of 1, which keeps the axis from
// having no height.
TEST(InsightsChartGeometryTest, TheAxisTakesThreeOrFourRoundStepsOverTheLargestValue) {
  const struct {
    double top;
    double step;
    int intervals;
  } cases[] = {{0, 1, 3},    {-4, 1, 3},   {7, 2, 4},      {9, 5, 3},   {12, 5, 3},
               {45, 20, 3}, {100, 25, 4}, {1234, 500, 3}, {0.9, 0.5, 3}, {2.5, 1, 3}};
  for (const auto& c : cases) {
    const auto axis = InsightsUsageChart::axis(c.top);
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.top;
    EXPECT_EQ(axis.intervals, c.intervals) << c.top;
  }
  // 2.5 times a power of ten only from 25 up.
  EXPECT_DOUBLE_EQ(InsightsUsageChart::niceStep(6, 3), 2);
  // The value is divided by the number of intervals and then moved to a round step: 0.6 / 3 stays
  // 0.2, and 66 / 3 = 22 becomes 25. By contrast 7 / 3 = 2.33 on the axis above takes 2 and not
  // 2.5. NaN gives 1, so no NaN reaches the drawing.
  EXPECT_DOUBLE_EQ(InsightsUsageChart::niceStep(0.6, 3), 0.2);
  EXPECT_DOUBLE_EQ(InsightsUsageChart::niceStep(66, 3), 25);
  EXPECT_DOUBLE_EQ(InsightsUsageChart::niceStep(std::nan(""), 3), 1);
  QStringList labels;
  for (int i = 0; i <= 3; ++i) labels << InsightsUsageChart::axisLabel(500.0 * i, english);
  EXPECT_EQ(labels, QStringList({"0", "500", "1K", "1.5K"}));
  EXPECT_EQ(InsightsUsageChart::axisLabel(2000, english), QStringLiteral("2K"));
  EXPECT_EQ(InsightsUsageChart::axisLabel(0.5, english), QStringLiteral("0.5"));
  // With the flag set, a value that is above zero but would round to 0 is written "<1", so it
  // isn't mistaken for nothing. Without it 0.4 is plainly rounded.
  EXPECT_EQ(InsightsUsageChart::valueLabel(0.4, true, english), QStringLiteral("<1"));
  EXPECT_EQ(InsightsUsageChart::valueLabel(0.4, false, english), QStringLiteral("0"));
  EXPECT_EQ(InsightsUsageChart::valueLabel(1234.5, false, english), QStringLiteral("1,235"));
}

TEST(InsightsChartGeometryTest, BucketsSitEdgeToEdgeOnTheLineAndInTheirSlotsAsBarsAndTheHoverFollows) {
  using InsightsUsageChart::Plot;
  using InsightsUsageChart::Style;
  // 44 points on the left and 24 at the bottom are kept for labels. On the line five buckets have
  // four gaps of 100 between them, so the ends touch the plot's edges; as bars they have five
  // slots of 80 and sit in the middle, the first at 44 + 40 = 84.
  const Plot line{{444, 224}, 5, Style::line};  // plot 400 x 200
  const Plot bars{{444, 224}, 5, Style::bars};
  EXPECT_DOUBLE_EQ(line.x(0), 44);
  EXPECT_DOUBLE_EQ(line.x(4), 444);
  EXPECT_DOUBLE_EQ(bars.x(0), 84);
  EXPECT_DOUBLE_EQ(bars.barWidth(), 36);
  for (auto style : {Style::line, Style::bars}) {
    const Plot single{{444, 224}, 1, style};
    EXPECT_DOUBLE_EQ(single.x(0), 44 + 200) << "one bucket sits in the middle";
  }
  // The bars truncate: 0.99 of a slot is still the first; the line rounds half away from zero.
  EXPECT_EQ(bars.hovered({44 + 80 * 0.99, 100}), 0);
  // 50 of the 100 points between two buckets is the halfway mark and already picks the second; 49
  // still picks the first.
  EXPECT_EQ(line.hovered({44 + 50, 100}), 1);
  EXPECT_EQ(line.hovered({44 + 49, 100}), 0);
  EXPECT_EQ(line.hovered({43, 100}), std::nullopt);
  EXPECT_EQ(line.hovered({200, 201}), std::nullopt) << "the date band";
  // (444 - 44) / 80 = 5, one past the last index, so the right edge has to be refused rather than
  // returned as a bucket.
  EXPECT_EQ(bars.hovered({444, 10}), std::nullopt) << "past the last bucket";
  // The tooltip keeps 80 points from the edges and stands above its bar.
  EXPECT_EQ(bars.tooltipCenter(0, 50, 100, true), QPointF(124, 200 - 100 - 20));
  // A full-height point would put the centre at 200 - 200 - 20 = -20, outside the chart, so it is
  // held at 14. A bucket without a value counts as height 0, which gives 180 in the next check.
  EXPECT_EQ(line.tooltipCenter(4, 100, 100, true), QPointF(444 - 80, 14));
  EXPECT_EQ(line.tooltipCenter(2, std::nullopt, 100, true), QPointF(244, 180));
  // The line's points: 0 one point above the bottom, the maximum one below the top; gaps break it.
  const auto runs = line.lineRuns({0.0, std::nullopt, 100.0, 50.0, std::nullopt}, 100);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (InsightsSmoothLine::Run{{44, 199}}));
  EXPECT_EQ(runs[1], (InsightsSmoothLine::Run{{244, 1}, {344, 100}}));
}

TEST(InsightsChartGeometryTest, DatesAreWrittenUnderEverySixthOfTheBuckets) {
  using InsightsUsageChart::Plot;
  using InsightsUsageChart::Style;
  // The stride is the bucket count divided by six, rounded up: 7 gives 2, 13 gives 3 and 30 gives
  // 5. That keeps the row at six labels or fewer.
  const auto indices = [](const Plot& plot) {
    std::vector<int> out;
    for (const auto& label : InsightsUsageChart::dateLabels(plot)) out.push_back(label.index);
    return out;
  };
  EXPECT_EQ(indices({{444, 224}, 7, Style::bars}), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(indices({{444, 224}, 13, Style::bars}), (std::vector<int>{0, 3, 6, 9, 12}));
  EXPECT_EQ(indices({{444, 224}, 30, Style::line}), (std::vector<int>{0, 5, 10, 15, 20, 25}));
  const auto week = InsightsUsageChart::dateLabels({{444, 224}, 7, Style::line});
  // On the line the outer buckets lie on the plot's edges, so their labels are moved 35 points
  // inwards and aligned to that side. This goes by bucket and not by place in the list: of 30
  // buckets the last label is for 25, not 29, and isn't moved.
  EXPECT_EQ(week.front(), (InsightsUsageChart::DateLabel{0, 44 + 35, -1}));
  EXPECT_EQ(week.back(), (InsightsUsageChart::DateLabel{6, 444 - 35, 1}));
  for (const auto& label : InsightsUsageChart::dateLabels({{444, 224}, 30, Style::line}))
    EXPECT_NE(label.alignment, 1) << "the last of 30 buckets has no label";
}

// Samples a cubic segment.
QPointF at(const QPointF& from, const Segment& s, double t) {
  const double u = 1 - t;
  return u * u * u * from + 3 * u * u * t * s.control1 + 3 * u * t * t * s.control2 + t * t * t * s.to;
}

TEST(InsightsChartGeometryTest, TheSmoothLineNeverOvershootsItsPoints) {
  const std::vector<InsightsSmoothLine::Run> runs = {
      {{0, 0}, {10, 10}, {20, 0}},
      {{0, 5}, {1, 5}, {2, 80}, {3, 81}, {4, 0}, {10, 0}, {11, 40}},
      {{0, 0}, {1, 100}, {2, 100.5}, {3, 101}},
  };
  for (const auto& run : runs) {
    const auto path = InsightsSmoothLine::path({run});
    // One segment per point: the first is the move to run[0], and segment i runs from run[i - 1]
    // to run[i]. The loop relies on this.
    ASSERT_EQ(path.size(), run.size());
    for (std::size_t i = 1; i < path.size(); ++i) {
      ASSERT_EQ(path[i].kind, Kind::cubic);
      const double low = std::min(run[i - 1].y(), run[i].y());
      const double high = std::max(run[i - 1].y(), run[i].y());
      for (double t = 0; t <= 1.0; t += 0.05) {
        const double y = at(run[i - 1], path[i], t).y();
        // The curve must stay between the two values it joins, or the chart would show highs and
        // lows that are not in the data. The small tolerance absorbs floating-point error in the
        // sampling.
        EXPECT_GE(y, low - 1e-9);
        EXPECT_LE(y, high + 1e-9);
      }
    }
  }
  // A peak's tangent is flat; equal values give flat segments; two points a straight line.
  const auto peak = InsightsSmoothLine::path({{{0, 0}, {3, 10}, {6, 0}}});
  EXPECT_DOUBLE_EQ(peak[1].control2.y(), 10);
  EXPECT_DOUBLE_EQ(peak[2].control1.y(), 10);
  for (const auto& s : InsightsSmoothLine::path({{{0, 4}, {3, 4}, {6, 4}}})) EXPECT_DOUBLE_EQ(s.to.y(), 4);
  const auto straight = InsightsSmoothLine::path({{{0, 0}, {3, 6}}});
  // The control points lie at one and two thirds of the way, which makes the cubic a straight
  // line. Two points with the same x have no slope, so there the control points fall on the ends.
  EXPECT_EQ(straight[1].control1, QPointF(1, 2));
  EXPECT_EQ(straight[1].control2, QPointF(2, 4));
  const auto upright = InsightsSmoothLine::path({{{2, 0}, {2, 6}}});
  EXPECT_EQ(upright[1].control1, QPointF(2, 0));
  EXPECT_EQ(upright[1].control2, QPointF(2, 6));
}

TEST(InsightsChartGeometryTest, ASteepRiseIntoAFlatStretchLeavesTheStretchFlat) {
  // The tangents of the steep rise are scaled back; the flat stretch after it keeps both tangents 0.
  const auto path = InsightsSmoothLine::path({{{0, 0}, {1, 0.1}, {2, 50}, {3, 50}}});
  // The slopes around the third point are 49.9 and 0. Their average of about 25 as tangent would
  // lift the next control point to about 58 and bulge the flat stretch above 50.
  EXPECT_DOUBLE_EQ(path[2].control2.y(), 50) << "the tangent at the third point is flat";
  EXPECT_DOUBLE_EQ(path[3].control1.y(), 50);
}

TEST(InsightsChartGeometryTest, OnePointIsADotAndTheAreaClosesEachRunOnTheFloor) {
  const auto dot = InsightsSmoothLine::path({{{5, 5}}});
  // A move and a line to the same spot: a stroke with round caps paints this as a dot, whereas a
  // move alone paints nothing.
  EXPECT_EQ(dot, (InsightsSmoothLine::Path{{Kind::move, {5, 5}, {}, {}}, {Kind::line, {5, 5}, {}, {}}}));
  EXPECT_TRUE(InsightsSmoothLine::area({{{5, 5}}}, 20).empty());
  EXPECT_TRUE(InsightsSmoothLine::path({}).empty());
  // The single point in the middle encloses no area and is left out, so two runs of five segments
  // remain. Each goes along the curve, down to the floor under its last point, back under its
  // first and closes.
  const auto area = InsightsSmoothLine::area({{{0, 2}, {4, 6}}, {{8, 1}}, {{10, 3}, {12, 3}}}, 20);
  const std::vector<Kind> kinds{Kind::move, Kind::cubic, Kind::line, Kind::line, Kind::close,
                                Kind::move, Kind::cubic, Kind::line, Kind::line, Kind::close};
  ASSERT_EQ(area.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(area[i].kind, kinds[i]) << i;
  EXPECT_EQ(area[2].to, QPointF(4, 20));
  EXPECT_EQ(area[3].to, QPointF(0, 20));
  EXPECT_EQ(InsightsSmoothLine::svg(dot), QStringLiteral("M 5.00 5.00 L 5.00 5.00"));
}

TEST(InsightsChartGeometryTest, SparklineBarsKeepTheirSlotsAndTheLineBreaksOrJoinsAtGaps) {
  // Five values in 100 points have slots of 20, centred at 10, 30 and so on. Levels are shares of
  // the largest value, so 4 is 1.0.
  const auto five = InsightsSparkline::bars({1.0, 2.0, std::nullopt, 4.0, 0.0}, 100);
  std::vector<double> centres;
  for (const auto& bar : five) {
    centres.push_back(bar.centerX);
    EXPECT_DOUBLE_EQ(bar.width, 12);
  }
  EXPECT_EQ(centres, (std::vector<double>{10, 30, 50, 70, 90}));
  EXPECT_EQ(five[2].level, std::nullopt) << "an absent value keeps its slot with the bare track";
  EXPECT_EQ(five[3].level, 1.0);
  const auto single = InsightsSparkline::bars({3.0}, 40);
  EXPECT_DOUBLE_EQ(single[0].centerX, 20);
  // The width is capped at 12 even in a slot of 40, and doesn't fall below 2 even in a slot of 1.
  EXPECT_DOUBLE_EQ(single[0].width, 12);
  EXPECT_DOUBLE_EQ(InsightsSparkline::bars(std::vector<std::optional<double>>(60, 1.0), 60)[0].width, 2);

  const QSizeF size(100, 42);
  // Two points are kept free at the top and bottom of the 42, which leaves 38 for the values: a
  // share of 0 is drawn at 40 and the maximum at 2.
  const auto y = [](double f) { return 42 - 2 - 38 * f; };
  const auto broken = InsightsSparkline::lineRuns({1.0, std::nullopt, 3.0}, size, 3, false);
  EXPECT_EQ(broken, (InsightsSmoothLine::Runs{{{0, y(1.0 / 3)}}, {{100, y(1)}}}));
  // When joining, a gap at the start takes the height of the first known value, 2 of 4, so the
  // line begins at the left edge.
  const auto joined = InsightsSparkline::lineRuns({std::nullopt, 2.0, 4.0}, size, 4, true);
  EXPECT_EQ(joined, (InsightsSmoothLine::Runs{{{0, y(0.5)}, {50, y(0.5)}, {100, y(1)}}}));
  EXPECT_TRUE(InsightsSparkline::lineRuns({std::nullopt, std::nullopt}, size, 0, false).empty());
  EXPECT_TRUE(InsightsSparkline::lineRuns({std::nullopt, std::nullopt}, size, 0, true).empty());
  // With a maximum of 0 the shares would be 0 / 0; the line has to lie on the bottom instead.
  const auto flat = InsightsSparkline::lineRuns({0.0, 0.0, 0.0}, size, 0, false);
  ASSERT_EQ(flat.size(), 1u);
  for (const auto& point : flat.front()) EXPECT_DOUBLE_EQ(point.y(), 40);
}

// The first field follows whether the change is good, the arrow follows its direction: a rise of
// 12 where falling is good is "down" with an arrow up. The sign is left to the arrow, so the text
// is "12%" both ways. No percent means growth from zero and is treated as a rise, while 0 is not
// one.
TEST(InsightsChartGeometryTest, TheDeltaPillIsColouredByWhetherTheChangeIsGood) {
  using InsightsDeltaPill::Look;
  const struct {
    std::optional<qint64> percent;
    bool fallingIsGood;
    Look expected;
  } cases[] = {
      {12, false, {"up", "arrow.up.right", "12%"}},
      {-12, false, {"down", "arrow.down.right", "12%"}},
      {12, true, {"down", "arrow.up.right", "12%"}},
      {-12, true, {"up", "arrow.down.right", "12%"}},
      {0, false, {"down", "arrow.down.right", "0%"}},
      {std::nullopt, false, {"up", "arrow.up.right", "from 0"}},
      {std::nullopt, true, {"down", "arrow.up.right", "from 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(InsightsDeltaPill::look(c.percent, c.fallingIsGood), c.expected);
}

}  // namespace
}  // namespace pellumar::app
