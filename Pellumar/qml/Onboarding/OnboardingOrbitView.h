#pragma once

#include <QColor>
#include <QAbstractAnimation>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "screens/onboarding/OnboardingOrbitPainter.h"

namespace pellumar::app {

// The welcome step's orbit as a Qt Quick item, `size` points square. While it is visible, its
// window is on screen and motion is not reduced it asks for a frame after every frame the window
// shows; otherwise it asks for none and keeps its last picture (with reduced motion, the finished
// still one). The entrance replays each time the item becomes visible.
//
// Its tracks move with Qt's animation time, the time the window's other animations move by: they
// stand still while the orbit draws nothing and go on from there, and a program that steps the
// animations (the pictures' clock) steps the orbit with them.
class OnboardingOrbitView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
  Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY coloursChanged)
  Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY coloursChanged)
  Q_PROPERTY(int framesPainted READ framesPainted NOTIFY framesPaintedChanged)

 public:
  explicit OnboardingOrbitView(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  double size() const { return size_; }
  void setSize(double size);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduceMotion);
  bool onScreen() const { return onScreen_; }
  void setOnScreen(bool onScreen);
  QColor accent() const { return colours_.accent; }
  void setAccent(const QColor& accent);
  QColor ringColor() const { return colours_.ring; }
  void setRingColor(const QColor& ring);
  int framesPainted() const { return framesPainted_; }

 signals:
  void sizeChanged();
  void reduceMotionChanged();
  void onScreenChanged();
  void coloursChanged();
  void framesPaintedChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  bool animates() const;
  void followWindow(QQuickWindow* window);
  void restart();
  // Runs the tracks' time while the picture moves, and holds it otherwise.
  void followMotion();
  void loadArtwork();

  double size_ = 0;
  bool reduceMotion_ = false;
  bool onScreen_ = true;
  OnboardingOrbitPainter::Colours colours_{QColor(0x3B, 0x82, 0xF6), QColor(255, 255, 255, 31)};
  OnboardingOrbitPainter::Artwork artwork_;
  double artworkScale_ = 0;
  double artworkSize_ = -1;
  // The animation time the orbit has moved by since it came on screen.
  class Tracks;
  Tracks* tracks_;
  QMetaObject::Connection frameConnection_;
  QMetaObject::Connection visibleConnection_;
  int framesPainted_ = 0;
};

}  // namespace pellumar::app
