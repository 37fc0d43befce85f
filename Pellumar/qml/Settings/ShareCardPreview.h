#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace pellumar::app {

// A rendered picture drawn scaled into the whole item, its corners rounded by `radius`. The picture is reduced once per size the
// item takes on screen, with area averaging, so that a card rendered at full size reads sharply at
// a fraction of it.
class ShareCardPreview : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

 public:
  explicit ShareCardPreview(QQuickItem* parent = nullptr);

  QImage image() const { return image_; }
  void setImage(const QImage& image);
  double radius() const { return radius_; }
  void setRadius(double radius);

  void paint(QPainter* painter) override;

 signals:
  void imageChanged();
  void radiusChanged();

 private:
  QImage image_;
  QImage reduced_;
  double radius_ = 0;
};

}  // namespace pellumar::app
