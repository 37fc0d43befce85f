/*
 * Chooses between a filling and a turning ring, then paints it around the base picture. The faint
 * full track goes down first and the coloured arc over it.
 */
#include "screens/traypanel/StatusItemProgressIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace pellumar::app {

StatusItemProgressIcon::Ring StatusItemProgressIcon::ring(const std::optional<double>& activeProgress,
                                                           bool totalKnown, double phase) {
  // Zero progress counts as real only when the length is known; it then gives an empty ring
  // instead of a turning one.
  if (!activeProgress || (!totalKnown && *activeProgress <= 0)) return Indeterminate{phase};
  return Determinate{*activeProgress};
}

QImage StatusItemProgressIcon::image(const QImage& base, const Ring& ring, const QColor& ringColor,
                                     qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
  // The image has side times ratio pixels, and setting its ratio before painting lets the
  // coordinates below stay in units of side.
  QImage icon(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
  icon.setDevicePixelRatio(ratio);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF whole(0, 0, side, side);
  painter.drawImage(whole.adjusted(3.5, 3.5, -3.5, -3.5), base);

  const QRectF track = whole.adjusted(1.3, 1.3, -1.3, -1.3);
  QColor faint = ringColor;
  faint.setAlphaF(ringColor.alphaF() * 0.25f);
  painter.setPen(QPen(faint, 1.6));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(track);

  // Degrees counter-clockwise from three o'clock, as QPainter counts; a negative span runs clockwise.
  double start = 90;
  double span = 0;
  if (const auto* determinate = std::get_if<Determinate>(&ring)) {
    const double p = determinate->fraction;
    // A NaN or negative fraction leaves the faint track alone. A fraction of 0.25 gives -90, a
    // quarter turn clockwise from the top.
    if (std::isnan(p) || p < 0) span = 0;
    else span = p >= 1 ? -360 : -360 * p;
  } else {
    // Phase 0.25 starts the quarter arc at 0 degrees, three o'clock, so a growing phase turns it
    // clockwise.
    start = 90 - 360 * std::get<Indeterminate>(ring).phase;
    span = -90;
  }
  if (span != 0) {
    painter.setPen(QPen(ringColor, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (span <= -360) {
      painter.drawEllipse(track);
    } else {
      QPainterPath arc;
      // Moving to the start first keeps arcTo from drawing a line from the path's origin to the
      // arc.
      arc.arcMoveTo(track, start);
      arc.arcTo(track, start, span);
      painter.drawPath(arc);
    }
  }
  return icon;
}

}  // namespace pellumar::app
