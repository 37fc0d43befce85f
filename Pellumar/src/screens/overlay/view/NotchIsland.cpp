/*
 * Works out the island's measurements for one openness and draws the closed path around it. Sizes
 * run in a straight line from the housing to the open size, and the outline cuts its corners down
 * again to fit the rectangle it is given.
 */
#include "screens/overlay/view/NotchIsland.h"

#include <algorithm>

namespace pellumar::app::NotchIsland {

namespace {
constexpr double closedPlateWidth = 30;
constexpr double plateSideRoom = 7;
}  // namespace

Geometry geometry(const Inputs& in) {
  const double g = std::max(in.grow, 0.0);
  const double c = std::min(g, 1.0);
  const double hW = in.housing.width();
  const double hH = in.housing.height();
  Geometry out;
  out.height = hH + g * (in.openHeight - hH);
  out.plateWidth = std::max(in.width - 2 * plateSideRoom, closedPlateWidth);
  out.revealWidth = closedPlateWidth + in.field * (out.plateWidth - closedPlateWidth);
  // A fully revealed plate gives the same half width as plain content: for a width of 300 the
  // plate is 286, and 286 / 2 + 7 = 150.
  const double half = in.showsField ? out.revealWidth / 2 + plateSideRoom : in.width / 2;
  // The inner maximum keeps content narrower than the housing from shrinking the body below it.
  // Housing 200, half 150 and g 0.5 give 200 + 0.5 * (300 - 200) = 250.
  out.bodyWidth = hW + g * (2 * std::max(half, hW / 2) - hW);
  out.fillet = std::min(6 + 10 * c, out.height / 2);
  out.radius = std::min(8 + 10 * c, out.height / 2);
  out.width = out.bodyWidth + 2 * out.fillet;
  out.plateTop = hH + plateSideRoom;
  return out;
}

QPainterPath outline(const QRectF& rect, double radius, double fillet) {
  const double w = rect.width();
  const double h = rect.height();
  // The ears are settled first because the bottom corners get what they leave. A 100 by 20
  // rectangle with fillet 16 and radius 18 gives e = 10, then b = min(40, 18, 10) = 10.
  const double e = std::max(std::min({w / 4, h / 2, fillet}), 0.0);
  const double xR = rect.right() - e;
  const double xL = rect.left() + e;
  const double b = std::max(std::min({(xR - xL) / 2, radius, h - e}), 0.0);
  const double top = rect.top();
  const double bottom = rect.bottom();

  QPainterPath path;
  path.moveTo(rect.left(), top);
  path.lineTo(rect.right(), top);
  // Right ear: a quarter circle centred outside the body, curving from the top edge down into
  // the right side.
  if (e > 0) path.arcTo(QRectF(xR, top, 2 * e, 2 * e), 90, 90);
  path.lineTo(xR, bottom - b);
  // Qt measures angles counter-clockwise from three o'clock, so the negative sweep turns
  // clockwise, from the right side to the bottom edge.
  if (b > 0) path.arcTo(QRectF(xR - 2 * b, bottom - 2 * b, 2 * b, 2 * b), 0, -90);
  path.lineTo(xL + b, bottom);
  if (b > 0) path.arcTo(QRectF(xL, bottom - 2 * b, 2 * b, 2 * b), 270, -90);
  path.lineTo(xL, top + e);
  if (e > 0) path.arcTo(QRectF(xL - 2 * e, top, 2 * e, 2 * e), 0, 90);
  path.closeSubpath();
  return path;
}

}  // namespace pellumar::app::NotchIsland
