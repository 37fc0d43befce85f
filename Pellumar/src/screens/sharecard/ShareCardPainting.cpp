/*
 * Supplies the text and surface pieces the card's sections are painted with. Fonts are sized
 * against the painter's device, and text is measured and drawn against that same device, so
 * measured widths hold when the text is set. Text set through `draw` can also be logged to a
 * per-thread recorder.
 */
#include "screens/sharecard/ShareCardPainting.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>

namespace pellumar::app::ShareCardPainting {

QFont font(const QPainter& painter, qreal size, QFont::Weight weight, qreal tracking) {
  QFont out = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // A point of the card is one unit of the painter: the device's resolution is taken out so that
  // the card measures the same on an image, a preview or a screen.
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
  // At 96 dpi a size of 14 becomes 10.5 points, which the device turns back into 14 units.
  out.setPointSizeF(size * 72.0 / dpi);
  out.setWeight(weight);
  out.setKerning(true);
  out.setHintingPreference(QFont::PreferNoHinting);
  if (tracking != 0) out.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return out;
}

namespace {
// One pointer per thread, so recording on one thread doesn't pick up text drawn on another.
thread_local std::vector<PlacedRun>* recorded = nullptr;
}  // namespace

// The earlier recorder is kept and put back on destruction, so recorders may nest but must end in
// reverse order. The vector has to outlive its recorder.
RunRecorder::RunRecorder(std::vector<PlacedRun>& into) : previous_(recorded) { recorded = &into; }
RunRecorder::~RunRecorder() { recorded = previous_; }

QColor withOpacity(QColor color, qreal opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

Metrics measure(const QPainter& painter, const Run& run) {
  const QFontMetricsF metrics(run.font, painter.device());
  return {metrics.horizontalAdvance(run.text), metrics.ascent(), metrics.descent()};
}

void draw(QPainter& painter, const Run& run, qreal x, qreal baseline, qreal maxWidth) {
  QString text = run.text;
  // Negative, the default, means no limit; 0 is a real limit.
  if (maxWidth >= 0) {
    const QFontMetricsF metrics(run.font, painter.device());
    if (metrics.horizontalAdvance(text) > maxWidth) text = metrics.elidedText(text, Qt::ElideRight, maxWidth);
  }
  painter.setFont(run.font);
  painter.setPen(run.color);
  painter.drawText(QPointF(x, baseline), text);
  // Logs the text as drawn, after any cut, with bounds measured from that shortened text.
  if (recorded) {
    const QFontMetricsF metrics(run.font, painter.device());
    const QRectF bounds(x, baseline - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
    recorded->push_back({Run{text, run.font, run.color}, QPointF(x, baseline),
                         bounds});
  }
}

Run scaled(const Run& run, qreal factor) {
  Run out = run;
  out.font.setPointSizeF(run.font.pointSizeF() * factor);
  // Absolute tracking doesn't follow the font size, so it is scaled too: 1.6 at factor 0.5 becomes
  // 0.8.
  if (run.font.letterSpacing() != 0) out.font.setLetterSpacing(QFont::AbsoluteSpacing, run.font.letterSpacing() * factor);
  return out;
}

Run caps(const QPainter& painter, const QString& text, const ShareCardPalette& palette, const QLocale& locale) {
  return {locale.toUpper(text), font(painter, 11.5, QFont::DemiBold, 1.6), palette.muted};
}

void panelBackground(QPainter& painter, const QRectF& rect, const ShareCardPalette& palette) {
  constexpr qreal radius = 18;
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.panel);
  painter.drawRoundedRect(rect, radius, radius);
  // Stroked inside the edge: the pen's middle runs half a point in.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(palette.panelLine, 1));
  // The radius shrinks with the inset so both outlines share their corner centres.
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

void meter(QPainter& painter, const QRectF& rect, double fraction, const QColor& fill, const QColor& track) {
  const qreal radius = rect.height() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(track);
  painter.drawRoundedRect(rect, radius, radius);
  painter.setBrush(fill);
  // The fill is at least as wide as it is high, so its ends stay fully round even at fraction 0.
  const QRectF filled(rect.topLeft(), QSizeF(ShareMeter::fillWidth(fraction, rect.size()), rect.height()));
  painter.drawRoundedRect(filled, radius, radius);
}

}  // namespace pellumar::app::ShareCardPainting
