#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace pellumar::app {

// The island's outline filled over the whole item: flush with the top, concave ears of radius
// `fillet` blending into the sides, bottom corners of radius `radius`.
class NotchIslandShape : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
  Q_PROPERTY(double fillet READ fillet WRITE setFillet NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

 public:
  explicit NotchIslandShape(QQuickItem* parent = nullptr);

  double radius() const { return radius_; }
  void setRadius(double radius);
  double fillet() const { return fillet_; }
  void setFillet(double fillet);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void shapeChanged();

 private:
  double radius_ = 0;
  double fillet_ = 0;
  QColor color_ = Qt::black;
};

}  // namespace pellumar::app
