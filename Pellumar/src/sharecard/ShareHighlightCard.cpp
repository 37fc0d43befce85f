/*
 * Draws the share card into an image, encodes that image as PNG bytes and gives the text spoken
 * for it. Rendering sizes the image and hands a scaled painter to the paint function, so painting
 * works in card units at every scale.
 */
#include "sharecard/ShareHighlightCard.h"

#include <QBuffer>
#include <QColorSpace>

namespace pellumar::app {

void paintShareHighlightCard(QPainter& painter, const ShareCardSummary&, const ShareCardDetails&, ShareCardTheme theme,
                             ShareCardChartStyle, const ShareCardSurroundings&) {
  painter.fillRect(QRectF(0, 0, ShareHighlightCard::width, ShareHighlightCard::height), palette(theme).background);
}

QImage renderShareHighlightCard(const ShareCardSummary& summary, const ShareCardDetails& details, ShareCardTheme theme,
                                ShareCardChartStyle chartStyle, qreal scale, const ShareCardSurroundings& surroundings) {
  QImage image(qRound(ShareHighlightCard::width * scale), qRound(ShareHighlightCard::height * scale),
               QImage::Format_RGB32);
  // A null image goes back unpainted, and shareHighlightCardPNG answers nullopt for it.
  if (image.isNull()) return image;
  image.setColorSpace(QColorSpace::SRgb);
  QPainter painter(&image);
  // At scale 2 the image has twice the card's width and height in pixels, and the unscaled fill
  // rectangle still covers it.
  painter.scale(scale, scale);
  paintShareHighlightCard(painter, summary, details, theme, chartStyle, surroundings);
  return image;
}

std::optional<QByteArray> shareHighlightCardPNG(const QImage& card) {
  if (card.isNull()) return std::nullopt;
  QByteArray out;
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly) || !card.save(&buffer, "PNG")) return std::nullopt;
  return out;
}

QString shareHighlightCardSpokenSummary(const ShareCardSummary&, const ShareCardDetails& details, const QLocale&) {
  return details.rangeTitle;
}

}  // namespace pellumar::app
