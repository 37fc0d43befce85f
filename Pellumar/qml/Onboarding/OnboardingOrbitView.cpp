/*
 * Two loops work together here: the tracks animation supplies the time, and the window's
 * frameSwapped signal asks for the next picture. Setters and item changes go through followMotion,
 * which starts, resumes or pauses the tracks, while paint turns their current time into a frame
 * for the painter. Joining a window or becoming visible rewinds the tracks to zero; other
 * interruptions pause them and keep the time.
 */
#include "OnboardingOrbitView.h"

#include <QPainter>
#include <QQuickWindow>

namespace pellumar::app {

// An animation that never ends: its current time is the animation time it has run for, which
// stands while it is paused.
class OnboardingOrbitView::Tracks final : public QAbstractAnimation {
 public:
  using QAbstractAnimation::QAbstractAnimation;
  // A duration of -1 is Qt's undefined length, so the time keeps counting until the tracks are
  // paused or stopped.
  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int) override {}
};

OnboardingOrbitView::OnboardingOrbitView(QQuickItem* parent) : QQuickPaintedItem(parent), tracks_(new Tracks(this)) {
  setAntialiasing(true);
  setOpaquePainting(false);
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
  followMotion();
  // Needed in both directions: the still picture takes one more paint, and renewed motion needs a
  // first frame to set off the frameSwapped chain.
  update();
}

void OnboardingOrbitView::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  emit onScreenChanged();
  followMotion();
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
  if (change == ItemVisibleHasChanged) {
    if (value.boolValue) {
      restart();
    } else {
      followMotion();
    }
  }
}

void OnboardingOrbitView::followWindow(QQuickWindow* window) {
  // The former window's signals must go first, or its frames would still drive this item.
  disconnect(frameConnection_);
  disconnect(visibleConnection_);
  if (!window) {
    followMotion();
    return;
  }
  visibleConnection_ = connect(window, &QWindow::visibleChanged, this, &OnboardingOrbitView::followMotion);
  // After each frame the window showed, the next one, for as long as the picture moves.
  frameConnection_ = connect(
      window, &QQuickWindow::frameSwapped, this,
      [this] {
        // Queued because a threaded render loop emits frameSwapped off the GUI thread, where
        // update() must not be called.
        if (animates()) update();
      },
      Qt::QueuedConnection);
  restart();
}

void OnboardingOrbitView::restart() {
  tracks_->stop();
  // Rewound here as well, since followMotion may leave the tracks stopped and paint would then
  // read the old time.
  tracks_->setCurrentTime(0);
  followMotion();
  update();
}

// A running animation keeps Qt's animation timer stepping, and a shown window drawing at its every
// step: the tracks run only while the window shows them moving.
void OnboardingOrbitView::followMotion() {
  // animates() has already checked that window() is not null, so the order of the two tests
  // matters.
  const bool moves = animates() && window()->isVisible();
  if (moves) {
    if (tracks_->state() == QAbstractAnimation::Stopped) tracks_->start();
    if (tracks_->state() == QAbstractAnimation::Paused) tracks_->resume();
  } else if (tracks_->state() == QAbstractAnimation::Running) {
    tracks_->pause();
  }
}

void OnboardingOrbitView::loadArtwork() {
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1;
  // The starting artworkSize_ of -1 matches no size that paint lets through, so the first paint
  // loads the artwork.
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
  parameters.elapsed = static_cast<double>(tracks_->currentTime()) / 1000.0;
  parameters.reduceMotion = reduceMotion_;
  // Centres the square: an item 300 wide with a size of 200 shifts it right by 50.
  painter->translate((width() - size_) / 2, (height() - size_) / 2);
  OnboardingOrbitPainter::paint(*painter, OnboardingOrbit::frame(parameters), artwork_, colours_);
  ++framesPainted_;
  emit framesPaintedChanged();
}

}  // namespace pellumar::app
