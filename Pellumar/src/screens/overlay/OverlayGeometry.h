#pragma once

#include <QRectF>
#include <optional>

namespace pellumar::app {

// A rectangle in the overlay's placement space: points, the origin at the bottom-left corner of
// the primary screen, y growing upwards, so that "the top of the screen" is its largest y. The
// placement works in this space only; `toWindowGeometry` and `fromWindowGeometry` are the one
// place where it meets Qt's y-down screen coordinates.
struct OverlayRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const { return x; }
  double maxX() const { return x + width; }
  double midX() const { return x + width / 2; }
  double minY() const { return y; }
  double maxY() const { return y + height; }

  friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

// A screen as the placement sees it: its whole frame, the part left free by panels and docks,
// and the rectangle of its camera housing, if it has one.
struct OverlayScreen {
  OverlayRect frame;
  OverlayRect visibleFrame;
  std::optional<OverlayRect> cameraHousing;
};

// What a screen says about a camera housing cut into its top edge: how far the top is inset, and
// the usable areas left and right of the housing. Screens here report no inset, so they have no
// housing; the fields exist for screens that do.
struct ScreenCameraHousing {
  double topInset = 0;
  std::optional<OverlayRect> auxiliaryTopLeftArea;
  std::optional<OverlayRect> auxiliaryTopRightArea;
};

// The housing's rectangle on a screen with that frame: none without a top inset; the span between
// the two side areas when they are more than 80 pt apart; otherwise a 185-pt box at the top centre.
std::optional<OverlayRect> cameraHousingRect(const OverlayRect& screenFrame, const ScreenCameraHousing& housing);

// `primaryScreenHeight` is the height of the screen whose top-left corner is Qt's origin.
QRectF toWindowGeometry(const OverlayRect& rect, double primaryScreenHeight);
OverlayRect fromWindowGeometry(const QRectF& geometry, double primaryScreenHeight);

}  // namespace pellumar::app
