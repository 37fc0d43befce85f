#include "OnboardingOrbitView.h"

#include <QPainter>
#include <QQuickWindow>

namespace pellumar::app {

OnboardingOrbitView::OnboardingOrbitView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setOpaquePainting(false);
  start_.start();
}

void OnboardingOrbitView::setSize(double size) {
  if (size == size_) return;
  size_ = size;
  setImplicitSize(size, size);
  emit sizeChanged();
  update();
}

void OnboardingOrbitView::setReduceMotion(bool reduceMotion) {
  if (reduceMotion == reduceMotion_) return;
  reduceMotion_ = reduceMotion;
  emit reduceMotionChanged();
  update();
}

void OnboardingOrbitView::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  emit onScreenChanged();
  // Time keeps running meanwhile: the tracks resume where the elapsed time puts them.
  if (animates()) update();
}

void OnboardingOrbitView::setAccent(const QColor& accent) {
  if (accent == colours_.accent) return;
  colours_.accent = accent;
  emit coloursChanged();
  update();
}

void OnboardingOrbitView::setRingColor(const QColor& ring) {
  if (ring == colours_.ring) return;
  colours_.ring = ring;
  emit coloursChanged();
  update();
}

bool OnboardingOrbitView::animates() const { return isVisible() && window() && onScreen_ && !reduceMotion_; }

void OnboardingOrbitView::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemSceneChange) followWindow(value.window);
  if (change == ItemVisibleHasChanged && value.boolValue) restart();
}

void OnboardingOrbitView::followWindow(QQuickWindow* window) {
  disconnect(frameConnection_);
  if (!window) return;
  // After each frame the window showed, the next one, for as long as the picture moves.
  frameConnection_ = connect(
      window, &QQuickWindow::frameSwapped, this,
      [this] {
        if (animates()) update();
      },
      Qt::QueuedConnection);
  restart();
}

void OnboardingOrbitView::restart() {
  start_.restart();
  update();
}

void OnboardingOrbitView::loadArtwork() {
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1;
  if (scale == artworkScale_ && size_ == artworkSize_) return;
  artworkScale_ = scale;
  artworkSize_ = size_;
  artwork_ = OnboardingOrbitPainter::artwork(size_, scale);
}

void OnboardingOrbitView::paint(QPainter* painter) {
  if (size_ <= 0) return;
  loadArtwork();
  OnboardingOrbit::Parameters parameters;
  parameters.size = size_;
  parameters.elapsed = static_cast<double>(start_.nsecsElapsed()) / 1e9;
  parameters.reduceMotion = reduceMotion_;
  painter->translate((width() - size_) / 2, (height() - size_) / 2);
  OnboardingOrbitPainter::paint(*painter, OnboardingOrbit::frame(parameters), artwork_, colours_);
  ++framesPainted_;
  emit framesPaintedChanged();
}

}  // namespace pellumar::app
