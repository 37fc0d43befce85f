/*
 * Checks the numbers, texts and geometry of the activity panel without painting a pixel. Charts
 * from `dailyChart` go to `content` for the figures and axis, and to `bars` and `line` with a
 * ceiling and a size picked by the test, so that each expected coordinate can be worked out by
 * hand. The calls share no state and need no order. A missing count is a gap throughout and is
 * kept apart from a count of 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sharecard/ShareCardFixtures.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/sharecard/ShareActivityPanel.h"
#include "screens/sharecard/ShareCardNumbers.h"

namespace pellumar::app {
namespace {

using sharecardtest::dailyChart;
using sharecardtest::english;
using Interval = ShareCardChartData::Interval;

// Unit and decimals are chosen from the raw number, before rounding: 99,999 is still in the range
// with one decimal and becomes 100.0k, while 100,000 has none. In the same way 999,999 stays in
// thousands as 1,000k instead of turning into 1.0M. A negative number keeps its grouped digits,
// however large it is here.
TEST(ShareActivityPanelTest, CompactSwitchesUnitsOnTheNumberItself) {
  const struct {
    qint64 value;
    const char* expected;
  } cases[] = {{0, "0"},          {-12345, "-12,345"}, {9999, "9,999"},      {10000, "10.0k"},
               {12345, "12.3k"},  {99999, "100.0k"},   {100000, "100k"},     {123456, "123k"},
               {999999, "1,000k"}, {1000000, "1.0M"},  {1234567, "1.2M"},    {9999999, "10.0M"},
               {12345678, "12M"}};
  for (const auto& c : cases) EXPECT_EQ(ShareHighlightCard::compact(c.value, english), QString::fromUtf8(c.expected)) << c.value;
  // The decimal sign comes from the locale passed in, not from the machine's.
  EXPECT_EQ(ShareHighlightCard::compact(12345, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("12,3k"));
}

// The result is the next round step at the value's own power of ten: 1,234 goes to 1,500 and 2,600
// to 3,000. A value already on a step stays there, as 1,000 and 0.3 do. Zero and negative values
// have no power of ten to scale by and give 10.
TEST(ShareActivityPanelTest, NiceCeilingRoundsUpToTheScaleSteps) {
  const struct {
    double value;
    double ceiling;
  } cases[] = {{0, 10},     {-4, 10},      {1, 1},         {7, 8},          {9, 10},       {12, 15},
               {55, 60},    {850, 1000},   {1000, 1000},   {1234, 1500},    {2600, 3000},  {45000, 50000},
               {0.3, 0.3},  {81, 100}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ShareActivityPanel::niceCeiling(c.value), c.ceiling) << c.value;
  // NaN is checked apart from the table because it fails every ordered comparison, so a test for
  // "not above zero" written the wrong way round would let it through.
  EXPECT_EQ(ShareActivityPanel::niceCeiling(std::nan("")), 10);
}

TEST(ShareActivityPanelTest, FiguresAxisAndTitleFollowTheKnownCounts) {
  ShareCardDetails details;
  details.rangeTitle = QStringLiteral("Last 7 days");
  // The gap counts neither as a period nor as a zero: the average is (3 + 4) / 2 = 3.5, shown as 3
  // because the fraction is dropped. With the gap as 0 it would be 7 / 3, shown as 2.
  details.chart = dailyChart({3, std::nullopt, 4});
  auto content = ShareActivityPanel::content(details, english);
  EXPECT_EQ(content.title, QStringLiteral("Words · Last 7 days"));
  EXPECT_EQ(content.known, (std::vector<qint64>{3, 4}));
  EXPECT_EQ(content.figures[0].label, QStringLiteral("Today"));
  EXPECT_EQ(content.figures[0].value, QStringLiteral("4"));
  EXPECT_EQ(content.figures[1].label, QStringLiteral("Daily average"));
  EXPECT_EQ(content.figures[1].value, QStringLiteral("3"));
  EXPECT_EQ(content.figures[2].label, QStringLiteral("Best day"));
  EXPECT_EQ(content.figures[2].value, QStringLiteral("4"));
  EXPECT_EQ(content.accessibilityValue, QStringLiteral("2 recorded periods. Gaps are unavailable history."));

  details.chart = dailyChart({12, 5});
  details.chart.interval = Interval::week;
  content = ShareActivityPanel::content(details, english);
  EXPECT_EQ(content.title, QStringLiteral("Words · Last 7 days · weekly"));
  EXPECT_EQ(content.figures[0].label, QStringLiteral("This week"));
  // The highest count, 12, gives a ceiling of 15. The middle label is half of it, 7.5, cut to 7.
  EXPECT_EQ(content.axisLabels, (std::array<QString, 3>{"15", "7", "0"}));

  details.chart = dailyChart({1});
  details.chart.interval = Interval::month;
  content = ShareActivityPanel::content(details, english);
  EXPECT_EQ(content.title, QStringLiteral("Words · Last 7 days · monthly"));
  EXPECT_EQ(content.figures[2].label, QStringLiteral("Best month"));
  // With a ceiling of 1 the middle label is 0.5 cut to 0, so the two lower labels read the same.
  EXPECT_EQ(content.axisLabels, (std::array<QString, 3>{"1", "0", "0"}));

  // Counts near the limit neither overflow the average nor the axis.
  constexpr qint64 most = std::numeric_limits<qint64>::max();
  // Adding these two in 64 signed bits would overflow, yet their average is exactly the limit
  // again.
  details.chart = dailyChart({most, most});
  content = ShareActivityPanel::content(details, english);
  EXPECT_EQ(content.figures[1].value, ShareHighlightCard::compact(most, english));
}

TEST(ShareActivityPanelTest, WithoutAnyCountEveryFigureIsADash) {
  // No periods at all and periods that are all gaps must look the same: dashes, zero recorded
  // periods and the fallback ceiling of 10.
  for (const auto& chart : {dailyChart({}), dailyChart({std::nullopt, std::nullopt})}) {
    ShareCardDetails details;
    details.chart = chart;
    const auto content = ShareActivityPanel::content(details, english);
    for (const auto& figure : content.figures) EXPECT_EQ(figure.value, QStringLiteral("\u2014"));
    EXPECT_TRUE(content.accessibilityValue.startsWith(QStringLiteral("0 ")));
    EXPECT_EQ(content.ceiling, 10);
  }
  // The latest figure is the last period's, even when earlier ones have counts.
  ShareCardDetails details;
  details.chart = dailyChart({5, std::nullopt});
  EXPECT_EQ(ShareActivityPanel::content(details, english).figures[0].value, QStringLiteral("\u2014"));
}

// Each period gets an equal slot, and its bar takes 42% of the slot but at most 14. Ten periods
// over 1,000 give slots of 100, where 42 is cut to 14; the fourth is centred at 350 and so starts
// at 343. Sixty periods give slots of 16.67 and bars of about 7, under the cap.
TEST(ShareActivityPanelTest, BarsShareTheWidthAndNeverDrawShorterThanWide) {
  std::vector<std::optional<qint64>> ten(10, 5);
  ShareCardChartData chart = dailyChart({});
  for (const auto& count : ten) chart.points.push_back({{}, {}, count});
  auto bars = ShareActivityPanel::bars(chart, 10, QSizeF(1000, 120));
  ASSERT_EQ(bars.size(), 10u);
  EXPECT_DOUBLE_EQ(bars[3].track.width(), 14);
  EXPECT_DOUBLE_EQ(bars[3].track.left(), 343);
  EXPECT_DOUBLE_EQ(bars[3].radius, 7);

  chart.points.assign(60, ShareCardActivity{{}, {}, 5});
  bars = ShareActivityPanel::bars(chart, 10, QSizeF(1000, 120));
  EXPECT_NEAR(bars[0].track.width(), 1000.0 / 60 * 0.42, 1e-9);

  // A count of 1 under a ceiling of 1,000 is as tall as the bar is wide; 0 and gaps show tracks only.
  chart = dailyChart({1, 0, std::nullopt, 1000});
  // By scale alone the count of 1 would be 120 / 1,000 = 0.12 high, too low for the rounded ends
  // of a bar 14 wide.
  bars = ShareActivityPanel::bars(chart, 1000, QSizeF(1000, 120));
  ASSERT_TRUE(bars[0].bar);
  EXPECT_DOUBLE_EQ(bars[0].bar->height(), 14);
  EXPECT_DOUBLE_EQ(bars[0].bar->bottom(), 120);
  // A period without a bar still has its entry, so the indexes of `bars` match those of the
  // chart's points.
  EXPECT_FALSE(bars[1].bar);
  EXPECT_FALSE(bars[2].bar);
  EXPECT_DOUBLE_EQ(bars[2].track.height(), 120);
  EXPECT_DOUBLE_EQ(bars[3].bar->top(), 0);

  // A single period owns the whole width.
  bars = ShareActivityPanel::bars(dailyChart({5}), 5, QSizeF(990, 100));
  EXPECT_DOUBLE_EQ(bars[0].track.center().x(), 495);
  EXPECT_TRUE(ShareActivityPanel::bars(dailyChart({}), 10, QSizeF(990, 100)).empty());
}

// The line keeps 2 free at the top and bottom, so a height of 104 leaves 100 for the scale: 10 of
// 10 is at 2, 5 at 52 and 0 at 102. Points stand in the middle of their slots, and gaps keep their
// slot, so later points don't move left. A lone count between two gaps is a run of one point.
TEST(ShareActivityPanelTest, GapsBreakTheLineAndTheEndMarkerNeedsTheLastCount) {
  const QSizeF size(1000, 104);
  auto line = ShareActivityPanel::line(dailyChart({10, 5, std::nullopt, 10, std::nullopt, 0, 10}), 10, size);
  ASSERT_EQ(line.runs.size(), 3u);
  EXPECT_EQ(line.runs[0].size(), 2u);
  EXPECT_EQ(line.runs[1].size(), 1u);
  EXPECT_EQ(line.runs[2].size(), 2u);
  const double slot = 1000.0 / 7;
  EXPECT_DOUBLE_EQ(line.runs[0][0].x(), slot * 0.5);
  EXPECT_DOUBLE_EQ(line.runs[0][0].y(), 2);    // the ceiling: 2 below the top
  EXPECT_DOUBLE_EQ(line.runs[0][1].y(), 52);   // half way
  EXPECT_DOUBLE_EQ(line.runs[2][0].y(), 102);  // 0: 2 above the bottom
  ASSERT_TRUE(line.endMarker);
  EXPECT_EQ(*line.endMarker, line.runs[2][1]);

  line = ShareActivityPanel::line(dailyChart({10, 5, std::nullopt}), 10, size);
  EXPECT_EQ(line.runs.size(), 1u);
  // The marker is left out rather than moved back to the last known count, which would pass an
  // older period off as the latest.
  EXPECT_FALSE(line.endMarker);

  line = ShareActivityPanel::line(dailyChart({7}), 10, size);
  ASSERT_EQ(line.runs.size(), 1u);
  EXPECT_DOUBLE_EQ(line.runs[0][0].x(), 500);
  EXPECT_TRUE(line.endMarker);
  EXPECT_TRUE(ShareActivityPanel::line(dailyChart({}), 10, size).runs.empty());
}

// Both control points lie halfway across, the first at the height of the start and the second at
// that of the end. The curve thus leaves and reaches each point level, and joined steps have no
// kink. The four elements are the move and the three points of one cubic.
TEST(ShareActivityPanelTest, CurveStepsUseHalfwayControlPoints) {
  const QPainterPath path = ShareActivityPanel::curve({{0, 10}, {100, 50}});
  ASSERT_EQ(path.elementCount(), 4);
  EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(50, 10));
  EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(50, 50));
  EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(100, 50));
}

// The fill is the fraction of the track's width, held between the track's height and its full
// width: 0.01 of 104 is 1.04 and becomes 6, and 1.3 stops at 104. NaN ends at the minimum,
// infinity at the full width.
TEST(ShareActivityPanelTest, MeterFillIsNeverNarrowerThanItsHeight) {
  const QSizeF track(104, 6);
  const struct {
    double fraction;
    double width;
  } cases[] = {{0, 6}, {0.5, 52}, {1, 104}, {1.3, 104}, {-0.4, 6}, {std::nan(""), 6},
               {std::numeric_limits<double>::infinity(), 104}, {0.01, 6}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ShareMeter::fillWidth(c.fraction, track), c.width) << c.fraction;
}

}  // namespace
}  // namespace pellumar::app
