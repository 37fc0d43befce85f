/*
 * Derives the rectangle of a camera housing from what a screen reports, and flips rectangles
 * between the y-up placement space and Qt's y-down coordinates. The two conversions undo each
 * other as long as both get the same primary screen height.
 */
#include "screens/overlay/OverlayGeometry.h"

namespace pellumar::app {

std::optional<OverlayRect> cameraHousingRect(const OverlayRect& screenFrame, const ScreenCameraHousing& housing) {
  if (housing.topInset <= 0) return std::nullopt;
  constexpr double minimumGap = 80;
  constexpr double centredBoxWidth = 185;
  double left = screenFrame.midX() - centredBoxWidth / 2;
  double right = screenFrame.midX() + centredBoxWidth / 2;
  const auto& leftArea = housing.auxiliaryTopLeftArea;
  const auto& rightArea = housing.auxiliaryTopRightArea;
  if (leftArea && rightArea && rightArea->minX() - leftArea->maxX() > minimumGap) {
    left = leftArea->maxX();
    right = rightArea->minX();
  }
  return OverlayRect{left, screenFrame.maxY() - housing.topInset, right - left, housing.topInset};
}

QRectF toWindowGeometry(const OverlayRect& rect, double primaryScreenHeight) {
  // Qt wants the top edge: on a primary screen 1080 high, y 100 with height 44 gives 1080 - 144 =
  // 936.
  return {rect.x, primaryScreenHeight - rect.maxY(), rect.width, rect.height};
}

OverlayRect fromWindowGeometry(const QRectF& geometry, double primaryScreenHeight) {
  return {geometry.x(), primaryScreenHeight - geometry.y() - geometry.height(), geometry.width(), geometry.height()};
}

}  // namespace pellumar::app
