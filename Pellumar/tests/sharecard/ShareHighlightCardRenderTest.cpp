#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <QColorSpace>
#include <QImageReader>

#include "sharecard/ShareCardFixtures.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/sharecard/ShareCardPainting.h"
#include "screens/sharecard/ShareHighlightCard.h"

namespace pellumar::app {
namespace {

using sharecardtest::dailyChart;
using sharecardtest::english;
using sharecardtest::weekDetails;
using sharecardtest::weekSummary;

ShareCardSurroundings fixedSurroundings() {
  ShareCardSurroundings out;
  out.today = QDate(2026, 12, 14);
  out.locale = english;
  return out;
}

QImage render(const ShareCardDetails& details, ShareCardTheme theme, ShareCardChartStyle style,
              std::vector<ShareCardPainting::PlacedRun>* placed = nullptr) {
  std::vector<ShareCardPainting::PlacedRun> ignored;
  const ShareCardPainting::RunRecorder recorder(placed ? *placed : ignored);
  return renderShareHighlightCard(weekSummary(), details, theme, style, 2.0, fixedSurroundings());
}

// How far two colours are apart, the largest channel difference.
int colourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST(ShareHighlightCardRenderTest, TheCardIsAnOpaqueSRGBImageOfTwiceItsPoints) {
  for (const auto theme : ShareCardThemes::allCases) {
    const QImage card = render(weekDetails(), theme, ShareCardChartStyle::bars);
    ASSERT_EQ(card.size(), QSize(2400, 1260));
    EXPECT_FALSE(card.hasAlphaChannel());
    EXPECT_EQ(card.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const QRgb expected = theme == ShareCardTheme::paper ? qRgb(0xF6, 0xF5, 0xF2) : qRgb(0x14, 0x14, 0x16);
    for (const QPoint corner : {QPoint(0, 0), QPoint(2399, 0), QPoint(0, 1259), QPoint(2399, 1259)}) {
      EXPECT_EQ(card.pixel(corner), expected) << corner.x() << "," << corner.y();
    }
    // The PNG reads back at the same size, without an alpha channel.
    const auto png = shareHighlightCardPNG(card);
    ASSERT_TRUE(png);
    QBuffer buffer;
    buffer.setData(*png);
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(2400, 1260));
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // The channels keep their order: the pixels read back exactly as drawn.
    EXPECT_EQ(decoded.pixel(0, 0), expected);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), card);
    // At 144 pixels to the inch the picture is 1200 × 630 points.
    EXPECT_NEAR(decoded.dotsPerMeterX() * 0.0254, 144, 0.1);
  }
  EXPECT_TRUE(renderShareHighlightCard(weekSummary(), weekDetails(), ShareCardTheme::paper, ShareCardChartStyle::bars, 0).isNull());
  EXPECT_FALSE(shareHighlightCardPNG(QImage()));
}

// The headline texts are on the card where the layout puts them, unhidden: the region each
// takes is the same as the text drawn alone on the card's background.
TEST(ShareHighlightCardRenderTest, HeadlineTextsAreDrawnAndUncovered) {
  for (const auto theme : ShareCardThemes::allCases) {
    std::vector<ShareCardPainting::PlacedRun> placed;
    const QImage card = render(weekDetails(), theme, ShareCardChartStyle::line, &placed);
    for (const char* heading : {"WORDS DICTATED", "SPEAKING SPEED", "DAY STREAK", "APPS USED", "12,345"}) {
      const auto found = std::find_if(placed.begin(), placed.end(),
                                      [&](const auto& p) { return p.run.text == QString::fromUtf8(heading); });
      ASSERT_NE(found, placed.end()) << heading;
      // In the headline column, left of the applications panel and above the activity panel.
      EXPECT_GE(found->bounds.left(), 56) << heading;
      EXPECT_LE(found->bounds.right(), 634) << heading;
      EXPECT_GE(found->bounds.top(), 100) << heading;
      EXPECT_LE(found->bounds.bottom(), 376) << heading;

      QImage alone(card.size(), QImage::Format_RGB32);
      alone.setDotsPerMeterX(card.dotsPerMeterX());
      alone.setDotsPerMeterY(card.dotsPerMeterY());
      alone.fill(palette(theme).background);
      QPainter painter(&alone);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      painter.scale(2, 2);
      ShareCardPainting::draw(painter, found->run, found->origin.x(), found->origin.y());
      painter.end();
      const QRect region = QRectF(found->bounds.topLeft() * 2, found->bounds.size() * 2).toAlignedRect();
      int inked = 0;
      int worst = 0;
      for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
          worst = std::max(worst, colourDistance(card.pixel(x, y), alone.pixel(x, y)));
          if (colourDistance(alone.pixel(x, y), palette(theme).background.rgb()) > 64) ++inked;
        }
      }
      EXPECT_LE(worst, 2) << heading;
      EXPECT_GT(inked, 40) << heading;
    }
  }
}

// The activity canvas of the card runs from 78 to 1068 points across, and down to 533.
constexpr qreal canvasLeft = 78;
constexpr qreal canvasRight = 1068;
constexpr qreal canvasBottom = 533;

int chartPixelsInColumn(const QImage& card, qreal x, ShareCardTheme theme) {
  int count = 0;
  for (int y = 376 * 2; y < static_cast<int>(canvasBottom * 2); ++y) {
    if (colourDistance(card.pixel(qRound(x * 2), y), palette(theme).chart.rgb()) <= 8) ++count;
  }
  return count;
}

TEST(ShareHighlightCardRenderTest, ASinglePeriodFillsTheWidth) {
  ShareCardDetails details = weekDetails();
  details.chart = dailyChart({500});
  const qreal middle = (canvasLeft + canvasRight) / 2;
  const QImage bars = render(details, ShareCardTheme::graphite, ShareCardChartStyle::bars);
  // One bar, full height (its count is the ceiling), centred in the canvas.
  EXPECT_GT(chartPixelsInColumn(bars, middle, ShareCardTheme::graphite), 150);
  EXPECT_EQ(chartPixelsInColumn(bars, middle - 8, ShareCardTheme::graphite), 0);
  EXPECT_EQ(chartPixelsInColumn(bars, canvasLeft + 2, ShareCardTheme::graphite), 0);
  // The line's only point is in the middle, under the end marker.
  const QImage line = render(details, ShareCardTheme::paper, ShareCardChartStyle::line);
  EXPECT_GT(chartPixelsInColumn(line, middle, ShareCardTheme::paper), 10);
  EXPECT_EQ(chartPixelsInColumn(line, canvasLeft + 2, ShareCardTheme::paper), 0);
}

TEST(ShareHighlightCardRenderTest, NoEndMarkerWhenTheLastCountIsMissing) {
  // Three slots of 330; the second point is the highest, at x = 495 of the canvas, where the
  // curve comes in flat. The marker (a 14-wide disc in the panel colour) would hide the curve
  // 5.5 points before the point; without a marker the curve shows there.
  const qreal justBefore = canvasLeft + 495 - 5.5;
  ShareCardDetails details = weekDetails();
  details.chart = dailyChart({5, 8, std::nullopt});
  EXPECT_GT(chartPixelsInColumn(render(details, ShareCardTheme::graphite, ShareCardChartStyle::line), justBefore,
                                ShareCardTheme::graphite),
            0);
  details.chart = dailyChart({5, 8});
  // With two periods the point is at 742.5; the marker is drawn over its curve.
  EXPECT_EQ(chartPixelsInColumn(render(details, ShareCardTheme::graphite, ShareCardChartStyle::line),
                                canvasLeft + 742.5 - 5.5, ShareCardTheme::graphite),
            0);
}

}  // namespace
}  // namespace pellumar::app
