/*
 * Keeps an offscreen scene and a compositor surface in step: a scene change, a new frame or an
 * animation step leads to present(), which renders the scene at the frame's size and hands over
 * the picture with its place. Input runs the other way, from the surface's signals into the scene.
 * frame_ is the rectangle in force now and orderedIn_ gates drawing, so a frame set while ordered
 * out is only stored until orderFront() presents it. Keyboard focus is requested here but counts
 * as held only once the surface reports it.
 */
#include "screens/overlay/panel/LayerSurfaceOverlayPanel.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "screens/overlay/panel/OverlayHUDPanel.h"

namespace pellumar::app {

namespace layersurfacepanel {

// The centre decides, so a frame straddling two screens belongs to the one holding its middle; a
// centre on no screen falls back to the top-left corner, then to the primary screen.
const QScreen* screenOf(const QRect& frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::screenAt(frame.topLeft());
  return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace layersurfacepanel

LayerSurfaceOverlayPanel::LayerSurfaceOverlayPanel(std::unique_ptr<platform::OverlayLayerSurface> surface,
                                                   std::unique_ptr<OffscreenOverlayScene> scene)
    : surface_(std::move(surface)),
      scene_(std::move(scene)),
      frame_(0, 0, OverlayHUDPanel::initialWidth, OverlayHUDPanel::initialHeight) {
  frameAnimation_.setDuration(OverlayHUDPanel::frameAnimationMilliseconds);
  frameAnimation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&frameAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { applyFrame(value.toRect()); });
  connect(scene_.get(), &OffscreenOverlayScene::changed, this, [this] { present(); });
  connect(surface_.get(), &platform::OverlayLayerSurface::shown, this, &LayerSurfaceOverlayPanel::mapped);
  // The compositor took the surface away while it was wanted: a new one, as the layer shell allows.
  connect(surface_.get(), &platform::OverlayLayerSurface::closed, this, [this] {
    held_ = Qt::NoButton;
    // Deferred to the event loop so that nothing is presented from inside the closed signal;
    // present() checks orderedIn_ again, so an orderOut() in between cancels it.
    if (orderedIn_) QTimer::singleShot(0, this, [this] { present(); });
  });
  connect(surface_.get(), &platform::OverlayLayerSurface::pointer, this,
          [this](QEvent::Type type, QPointF position, Qt::MouseButton button) {
            const qreal ratio = layersurfacepanel::screenOf(frame_)->devicePixelRatio();
            // held_ is updated before the event is sent, because the scene is told the buttons
            // down after it: releasing left while right is down passes right alone.
            if (type == QEvent::MouseButtonPress) held_ |= button;
            if (type == QEvent::MouseButtonRelease) held_ &= ~Qt::MouseButtons(button);
            if (type == QEvent::Leave) held_ = Qt::NoButton;
            // The surface counts in device pixels, the scene in logical ones.
            scene_->sendPointer(type, position / (ratio > 0 ? ratio : 1), button, held_);
          });
  connect(surface_.get(), &platform::OverlayLayerSurface::keyboardFocus, this, [this](bool has) {
    hasKeyboard_ = has;
    scene_->setKeyboardFocus(has);
  });
  connect(surface_.get(), &platform::OverlayLayerSurface::key, this,
          [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat) {
            if (hasKeyboard_) scene_->sendKey(type, key, modifiers, text, autoRepeat);
          });
}

LayerSurfaceOverlayPanel::~LayerSurfaceOverlayPanel() {
  frameAnimation_.stop();
  // The surface goes before the scene whose pictures it shows.
  surface_.reset();
  scene_.reset();
}

QRectF LayerSurfaceOverlayPanel::frame() const {
  // While animating, frame_ holds only the current step, so callers get the destination instead.
  if (frameAnimation_.state() == QAbstractAnimation::Running) return QRectF(frameAnimation_.endValue().toRect());
  return QRectF(frame_);
}

void LayerSurfaceOverlayPanel::setFrame(const QRectF& frame, bool animated) {
  frameAnimation_.stop();
  const QRect target = frame.toAlignedRect();
  if (!animated || !orderedIn_) {
    applyFrame(target);
    return;
  }
  // Starting from the current step lets a change that interrupts another carry on without a jump.
  frameAnimation_.setStartValue(frame_);
  frameAnimation_.setEndValue(target);
  frameAnimation_.start();
}

void LayerSurfaceOverlayPanel::applyFrame(const QRect& frame) {
  if (frame == frame_) return;
  frame_ = frame;
  if (orderedIn_) present();
}

void LayerSurfaceOverlayPanel::orderFront() {
  if (orderedIn_) return;
  orderedIn_ = true;
  present();
}

void LayerSurfaceOverlayPanel::orderOut() {
  frameAnimation_.stop();
  orderedIn_ = false;
  held_ = Qt::NoButton;
  surface_->withdraw();
}

void LayerSurfaceOverlayPanel::setIgnoresMouseEvents(bool ignores) { surface_->setPassesPointer(ignores); }

void LayerSurfaceOverlayPanel::setAllowsKey(bool allows) {
  allowsKey_ = allows;
  if (!allows) surface_->setTakesKeyboard(false);
}

void LayerSurfaceOverlayPanel::makeKey() {
  if (allowsKey_) surface_->setTakesKeyboard(true);
}

void LayerSurfaceOverlayPanel::present() {
  if (!orderedIn_ || frame_.isEmpty()) return;
  const QScreen* screen = layersurfacepanel::screenOf(frame_);
  const qreal ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1;
  const QImage picture = scene_->render(frame_.size(), ratio);
  if (picture.isNull()) return;
  // The surface is placed from the top-left of its output, in device pixels.
  const QPoint fromScreen = frame_.topLeft() - (screen ? screen->geometry().topLeft() : QPoint());
  // With a screen at (1920, 0) and ratio 1.5, a frame at (2020, 50) lies (100, 50) into the screen
  // and is placed at (150, 75).
  surface_->present(picture, QPoint(int(std::lround(fromScreen.x() * ratio)), int(std::lround(fromScreen.y() * ratio))));
}

}  // namespace pellumar::app
