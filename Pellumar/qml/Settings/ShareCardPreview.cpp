#include "ShareCardPreview.h"

#include <QPainter>

namespace pellumar::app {

ShareCardPreview::ShareCardPreview(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ShareCardPreview::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  emit radiusChanged();
  update();
}

void ShareCardPreview::setImage(const QImage& image) {
  if (image.cacheKey() == image_.cacheKey()) return;
  image_ = image;
  reduced_ = QImage();
  emit imageChanged();
  update();
}

void ShareCardPreview::paint(QPainter* painter) {
  if (image_.isNull()) return;
  const QRectF target(0, 0, width(), height());
  // The painter's device is the item's texture, in device pixels.
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QSize pixels = (target.size() * ratio).toSize();
  if (pixels.isEmpty()) return;
  if (reduced_.size() != pixels) reduced_ = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Filled as a texture rather than clipped, so that the rounded corners are smooth.
  QBrush texture(reduced_);
  texture.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(texture);
  painter->drawRoundedRect(target, radius_, radius_);
}

}  // namespace pellumar::app
