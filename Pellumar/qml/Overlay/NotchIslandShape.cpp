/*
 * Paints the island as one filled path. A setter emits shapeChanged only when its value differs,
 * and the constructor ties that signal to a repaint.
 */
#include "NotchIslandShape.h"

#include <QPainter>

#include "screens/overlay/view/NotchIsland.h"

namespace pellumar::app {

NotchIslandShape::NotchIslandShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // update() only schedules painting, so radius and fillet changed together before a frame cost
  // one repaint.
  connect(this, &NotchIslandShape::shapeChanged, this, [this] { update(); });
}

void NotchIslandShape::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  emit shapeChanged();
}

void NotchIslandShape::setFillet(double fillet) {
  if (fillet == fillet_) return;
  fillet_ = fillet;
  emit shapeChanged();
}

void NotchIslandShape::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit shapeChanged();
}

void NotchIslandShape::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  // The painter's default pen would stroke a line around the fill.
  painter->setPen(Qt::NoPen);
  painter->setBrush(color_);
  painter->drawPath(NotchIsland::outline(QRectF(0, 0, width(), height()), radius_, fillet_));
}

}  // namespace pellumar::app
