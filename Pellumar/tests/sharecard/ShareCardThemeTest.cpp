/*
 * Pins down the card's stored choices, its palettes and the limits of its summary record. Text
 * goes through the two parsers and back through `toString`, the palettes are compared with literal
 * colours, and summaries are compared as whole values.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"
#include "screens/sharecard/ShareCardRecords.h"
#include "screens/sharecard/ShareCardTheme.h"

namespace pellumar::app {
namespace {

// Matching is exact: another case or a leading space is not forgiven, and unknown or empty text
// falls back to graphite and bars. Each text goes through both parsers, so a valid theme name such
// as "paper" is also shown to be no chart style.
TEST(ShareCardThemeTest, StoredTextsReadBackOnlyWhenExactlyARawValue) {
  const struct {
    const char* stored;
    ShareCardTheme theme;
    ShareCardChartStyle style;
  } cases[] = {{"paper", ShareCardTheme::paper, ShareCardChartStyle::bars},
               {"graphite", ShareCardTheme::graphite, ShareCardChartStyle::bars},
               {"line", ShareCardTheme::graphite, ShareCardChartStyle::line},
               {"bars", ShareCardTheme::graphite, ShareCardChartStyle::bars},
               {"Paper", ShareCardTheme::graphite, ShareCardChartStyle::bars},
               {"Line", ShareCardTheme::graphite, ShareCardChartStyle::bars},
               {" paper", ShareCardTheme::graphite, ShareCardChartStyle::bars},
               {"", ShareCardTheme::graphite, ShareCardChartStyle::bars}};
  for (const auto& c : cases) {
    EXPECT_EQ(shareCardThemeFromString(QString::fromUtf8(c.stored)), c.theme) << c.stored;
    EXPECT_EQ(shareCardChartStyleFromString(QString::fromUtf8(c.stored)), c.style) << c.stored;
  }
  // What is stored reads back as itself, in the order the sheet lists them.
  for (const auto theme : ShareCardThemes::allCases) EXPECT_EQ(shareCardThemeFromString(toString(theme)), theme);
  for (const auto style : ShareCardChartStyles::allCases) EXPECT_EQ(shareCardChartStyleFromString(toString(style)), style);
  EXPECT_EQ(ShareCardThemes::allCases.front(), ShareCardTheme::graphite);
  // The keys are spelled out here because a changed key would no longer find a choice stored under
  // the old one.
  EXPECT_EQ(shareCardThemeKey, QStringLiteral("share.cardTheme"));
  EXPECT_EQ(shareCardChartStyleKey, QStringLiteral("share.chart"));
  EXPECT_EQ(title(ShareCardTheme::paper), QStringLiteral("Paper"));
  EXPECT_EQ(title(ShareCardChartStyle::line), QStringLiteral("Line"));
}

TEST(ShareCardThemeTest, PaletteRolesKeepTheirOpacities) {
  const ShareCardPalette& graphite = palette(ShareCardTheme::graphite);
  const ShareCardPalette& paper = palette(ShareCardTheme::paper);
  EXPECT_EQ(graphite.background, QColor(0x14, 0x14, 0x16));
  EXPECT_EQ(paper.background, QColor(0xF6, 0xF5, 0xF2));
  // Paper's panel is pure white; graphite's panel line is translucent white, not a grey.
  EXPECT_EQ(paper.panel, QColor(Qt::white));
  // `rgb()` leaves the alpha out, so this compares the colour alone and the next check covers the
  // opacity.
  EXPECT_EQ(graphite.panelLine.rgb(), QColor(Qt::white).rgb());
  // The tolerance is slightly more than one step of an 8-bit alpha (1/255, about 0.004), so
  // rounding to such a step passes but a different opacity doesn't.
  EXPECT_NEAR(graphite.panelLine.alphaF(), 0.06, 0.005);
  EXPECT_NEAR(graphite.goodFill.alphaF(), 0.13, 0.005);
  EXPECT_NEAR(graphite.badFill.alphaF(), 0.14, 0.005);
  EXPECT_EQ(paper.goodFill.alpha(), 255);
  EXPECT_EQ(graphite.chart, QColor(0x3D, 0x8B, 0xF6));
  EXPECT_EQ(paper.bad, QColor(0xB8, 0x62, 0x00));
}

// Negative words and streaks become 0 when the record is built, so the code that reads it needs no
// check of its own. The second comparison shows that equality takes in the last figure too.
TEST(ShareCardThemeTest, SummaryNeverHoldsANegativeFigure) {
  const ShareCardSummary summary(-5, 12, -1, 3);
  EXPECT_EQ(summary, ShareCardSummary(0, 12, 0, 3));
  EXPECT_NE(summary, ShareCardSummary(0, 12, 0, 4));
}

}  // namespace
}  // namespace pellumar::app
