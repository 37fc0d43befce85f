#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "screens/sharecard/ShareCardRecords.h"
#include "screens/sharecard/ShareCardTheme.h"

namespace pellumar::app {

// What the card takes from around it: the product logo and the icons of the applications (both
// optional; the card draws without them), the day its footer names and the locale of its figures.
struct ShareCardSurroundings {
  std::optional<QImage> logo;
  std::function<std::optional<QImage>(const QString& bundleIdentifier)> appIcon;
  QDate today = QDate::currentDate();
  QLocale locale = QLocale();
};

namespace ShareHighlightCard {
// The card's size in points; it is always drawn whole, left to right, whatever the language.
inline constexpr qreal width = 1200;
inline constexpr qreal height = 630;
}  // namespace ShareHighlightCard

// Draws the whole card into `painter`, whose coordinates are the card's points (0, 0 to 1200,
// 630); the preview scales the painter, the image below renders at a pixel scale.
void paintShareHighlightCard(QPainter& painter, const ShareCardSummary& summary, const ShareCardDetails& details,
                             ShareCardTheme theme, ShareCardChartStyle chartStyle,
                             const ShareCardSurroundings& surroundings = {});

// The card as an opaque sRGB image of (1200 × scale) × (630 × scale) pixels: 2400 × 1260 at the
// default scale, its physical size that of 1200 × 630 points. A null image for a scale that is not
// above 0 or when the pixels cannot be allocated.
QImage renderShareHighlightCard(const ShareCardSummary& summary, const ShareCardDetails& details, ShareCardTheme theme,
                                ShareCardChartStyle chartStyle, qreal scale = 2.0,
                                const ShareCardSurroundings& surroundings = {});

// The rendered image as PNG; none when the image is null or encoding fails.
std::optional<QByteArray> shareHighlightCardPNG(const QImage& card);

// The sentence a screen reader speaks for the card.
QString shareHighlightCardSpokenSummary(const ShareCardSummary& summary, const ShareCardDetails& details,
                                        const QLocale& locale = QLocale());

}  // namespace pellumar::app
