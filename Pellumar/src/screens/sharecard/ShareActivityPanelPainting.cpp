/*
 * Paints the activity panel: background, a heading with three figures on one line, then the chart
 * with its axis labels. Texts, ceiling and shapes come from the panel's content and geometry
 * functions; here they are measured, placed and coloured. The text row is measured before anything
 * below it is placed, because its height decides where the chart starts. Bars and lines are drawn
 * in the chart's own coordinates under a temporary translation, while all text is set in the
 * card's coordinates.
 */
#include <QPainterPath>
#include <algorithm>

#include "screens/sharecard/ShareCardNumbers.h"
#include "screens/sharecard/ShareCardPainting.h"

namespace pellumar::app::ShareCardPainting {

namespace {
constexpr qreal paddingX = 22;
constexpr qreal paddingTop = 17;
constexpr qreal paddingBottom = 15;
constexpr qreal rowGap = 12;
constexpr qreal axisWidth = 44;
constexpr qreal axisGap = 10;

// `top` laid over the opaque `bottom`, as one opaque colour.
QColor over(const QColor& top, const QColor& bottom) {
  // Each channel is mixed by the top colour's alpha: white at 0.25 over black gives 0.25 grey. The
  // alpha of `bottom` is ignored, so it has to be opaque for the result to match.
  const float a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                          top.blueF() * a + bottom.blueF() * (1 - a));
}

void drawBars(QPainter& painter, const ShareCardChartData& chart, double ceiling, QSizeF size,
              const ShareCardPalette& palette) {
  // The tracks lie on the opaque panel: drawn in the colour they make there, since a translucent
  // fill costs the raster engine a round of its worker threads per shape, and a quarter has 90.
  const QColor track = over(withOpacity(palette.track, 0.55), palette.panel);
  painter.setPen(Qt::NoPen);
  for (const auto& bar : ShareActivityPanel::bars(chart, ceiling, size)) {
    // Set again for each period, since drawing a bar leaves the chart colour in the brush.
    painter.setBrush(track);
    painter.drawRoundedRect(bar.track, bar.radius, bar.radius);
    if (bar.bar) {
      painter.setBrush(palette.chart);
      painter.drawRoundedRect(*bar.bar, bar.radius, bar.radius);
    }
  }
}

void drawLine(QPainter& painter, const ShareCardChartData& chart, double ceiling, QSizeF size, ShareCardTheme theme,
              const ShareCardPalette& palette) {
  const qreal w = size.width();
  const qreal h = size.height();
  const QColor gridColor = withOpacity(theme == ShareCardTheme::paper ? QColor(Qt::black) : QColor(Qt::white), 0.07);
  QPen dashed(gridColor, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  // Dash lengths count in pen widths; at width 1 that is 3 units drawn and 4 left out. The flat
  // cap keeps the dashes from growing into the gaps.
  dashed.setDashPattern({3, 4});
  painter.setBrush(Qt::NoBrush);
  painter.setPen(dashed);
  painter.drawLine(QPointF(0, 0), QPointF(w, 0));
  painter.drawLine(QPointF(0, h * 0.5), QPointF(w, h * 0.5));
  painter.setPen(QPen(gridColor, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawLine(QPointF(0, h), QPointF(w, h));

  const auto drawn = ShareActivityPanel::line(chart, ceiling, size);
  const qreal bandOpacity = theme == ShareCardTheme::paper ? 0.12 : 0.16;
  for (const auto& run : drawn.runs) {
    // A lone period has no curve to stroke, as its path would hold only a starting point, so it
    // shows as a dot.
    if (run.size() == 1) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(palette.chart);
      painter.drawEllipse(run.front(), 4, 4);
      continue;
    }
    const QPainterPath curve = ShareActivityPanel::curve(run);
    // The band is a closed copy, taken down to the base line and back. The curve itself stays
    // open, so the stroke follows only the counts and not the sides.
    QPainterPath band = curve;
    band.lineTo(run.back().x(), h);
    band.lineTo(run.front().x(), h);
    band.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette.chart, bandOpacity));
    painter.drawPath(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.chart, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
  }
  // Drawn after the runs so that it covers the line's end: the panel-coloured disc leaves a ring
  // of 2.5 units between the line and the inner dot.
  if (drawn.endMarker) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.panel);
    painter.drawEllipse(*drawn.endMarker, 7, 7);
    painter.setBrush(palette.chart);
    painter.drawEllipse(*drawn.endMarker, 4.5, 4.5);
  }
}
}  // namespace

void activityPanel(QPainter& painter, const QRectF& rect, const ShareCardDetails& details, ShareCardChartStyle style,
                   ShareCardTheme theme, const QLocale& locale) {
  const ShareCardPalette& colours = palette(theme);
  panelBackground(painter, rect, colours);
  const auto content = ShareActivityPanel::content(details, locale);
  const qreal left = rect.left() + paddingX;
  const qreal right = rect.right() - paddingX;

  // The heading and the three figures share one baseline.
  const Run heading = caps(painter, content.title, colours, locale);
  const QFont labelFont = font(painter, 14, QFont::Normal);
  const QFont valueFont = font(painter, 17, QFont::DemiBold);
  struct Placed {
    Run label, value;
    Metrics labelSize, valueSize;
  };
  std::vector<Placed> figures;
  qreal figuresWidth = 0;
  // Ascent and descent are maximised separately, because the tallest text above the baseline need
  // not be the deepest below it.
  Metrics row = measure(painter, heading);
  for (const auto& figure : content.figures) {
    Placed placed{Run{figure.label, labelFont, colours.muted}, Run{figure.value, valueFont, colours.text}, {}, {}};
    placed.labelSize = measure(painter, placed.label);
    placed.valueSize = measure(painter, placed.value);
    // 6 units part a label from its value and 22 part the figures, with none before the first.
    // Three figures with labels of 60 and values of 30 need 3 * 96 + 2 * 22 = 332.
    figuresWidth += placed.labelSize.width + 6 + placed.valueSize.width + (figures.empty() ? 0 : 22);
    row.ascent = std::max({row.ascent, placed.labelSize.ascent, placed.valueSize.ascent});
    row.descent = std::max({row.descent, placed.labelSize.descent, placed.valueSize.descent});
    figures.push_back(placed);
  }
  const qreal baseline = rect.top() + paddingTop + row.ascent;
  const qreal figuresLeft = std::max(right - figuresWidth, left);
  // The heading gives way to the figures, cut to end 16 units before them. The limit is held at 0
  // because `draw` takes a negative width as no limit.
  draw(painter, heading, left, baseline, std::max<qreal>(0, figuresLeft - 16 - left));
  qreal x = figuresLeft;
  for (const auto& figure : figures) {
    draw(painter, figure.label, x, baseline);
    x += figure.labelSize.width + 6;
    draw(painter, figure.value, x, baseline);
    x += figure.valueSize.width + 22;
  }

  // The chart beside its axis.
  const qreal chartTop = rect.top() + paddingTop + row.height() + rowGap;
  const qreal chartBottom = rect.bottom() - paddingBottom;
  // The axis room comes off the right side: a panel 600 wide leaves 600 - 22 - 22 - 44 - 10 = 502
  // for the chart.
  const QRectF canvas(left, chartTop, right - axisWidth - axisGap - left, chartBottom - chartTop);
  if (content.known.empty()) {
    painter.setFont(labelFont);
    painter.setPen(colours.muted);
    // Painted directly rather than through `draw`, so a RunRecorder doesn't see this text.
    painter.drawText(canvas, Qt::AlignCenter, ShareActivityPanel::emptyText());
    // The axis keeps its room but shows nothing.
    return;
  }
  painter.save();
  painter.translate(canvas.topLeft());
  if (style == ShareCardChartStyle::line) {
    drawLine(painter, details.chart, content.ceiling, canvas.size(), theme, colours);
  } else {
    drawBars(painter, details.chart, content.ceiling, canvas.size(), colours);
  }
  // Undone before the axis labels, whose positions already include the panel's offset.
  painter.restore();

  const QFont axisFont = font(painter, 11.5, QFont::Medium);
  for (std::size_t i = 0; i < content.axisLabels.size(); ++i) {
    const Run label{content.axisLabels[i], axisFont, colours.faint};
    const Metrics size = measure(painter, label);
    // The top label hangs from the chart's top edge, the middle one is centred and the bottom one
    // stands on the lower edge, so none reaches outside the chart's height.
    const qreal top = i == 0 ? chartTop : i == 1 ? (chartTop + chartBottom - size.height()) / 2 : chartBottom - size.height();
    draw(painter, label, right - size.width, top + size.ascent);
  }
}

}  // namespace pellumar::app::ShareCardPainting
