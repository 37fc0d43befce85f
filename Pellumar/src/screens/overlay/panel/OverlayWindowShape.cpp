/*
 * Keeps the window's cut in step with the outline, the pixel ratio and whether the desktop
 * composites. The setters record a change and queue one apply, while a compositing change applies
 * directly. The result is compared with the last cut given, so changes that cancel out never reach
 * the desktop.
 */
#include "screens/overlay/panel/OverlayWindowShape.h"

#include <QMetaObject>

namespace pellumar::app {

OverlayWindowShape::OverlayWindowShape(platform::OverlayDesktop& desktop, std::function<quintptr()> window,
                                       QObject* parent)
    : QObject(parent), desktop_(desktop), window_(std::move(window)) {
  connect(&desktop_, &platform::OverlayDesktop::compositingChanged, this, [this] {
    // A manager that starts or stops changes what the window shows at once.
    pending_ = false;
    apply();
  });
  if (!desktop_.composites()) scheduleApply();
}

void OverlayWindowShape::setOutline(const std::optional<OverlayOutline>& outline) {
  if (outline == outline_) return;
  outline_ = outline;
  scheduleApply();
}

void OverlayWindowShape::setDevicePixelRatio(double ratio) {
  if (ratio <= 0 || ratio == devicePixelRatio_) return;
  devicePixelRatio_ = ratio;
  scheduleApply();
}

void OverlayWindowShape::scheduleApply() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A compositing change in the meantime has already applied everything and cleared the
        // flag, so this queued call has nothing left to do.
        if (!pending_) return;
        pending_ = false;
        apply();
      },
      Qt::QueuedConnection);
}

void OverlayWindowShape::apply() {
  std::optional<std::vector<QRect>> wanted;
  if (!desktop_.composites() && outline_) wanted = outline_->devicePixels(devicePixelRatio_);
  if (wanted == applied_) return;
  applied_ = std::move(wanted);
  desktop_.setWindowShape(window_(), applied_);
}

}  // namespace pellumar::app
