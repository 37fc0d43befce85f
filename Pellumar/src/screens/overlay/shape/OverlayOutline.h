#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace pellumar::app {

// The outline of what the overlay's surface draws at rest, as its QML reports it (window
// coordinates, logical pixels): the flat tab (a rectangle whose bottom corners are rounded), the
// floating capsule or card (every corner rounded) or the island (NotchIsland's outline). Corner
// radii are clamped to half the shorter side, as Qt Quick's Rectangle draws them.
struct OverlayOutline {
  enum class Shape { tab, capsule, island };

  Shape shape = Shape::capsule;
  QRectF rect;
  double radius = 0;
  // The island's concave ears; none elsewhere.
  double fillet = 0;

  // The report of a surface: {shape: "tab" | "capsule" | "island", x, y, width, height, radius,
  // fillet}; none for an empty map (nothing drawn) or one that is not an outline.
  static std::optional<OverlayOutline> fromReport(const QVariantMap& report);

  QPainterPath path() const;
  // The device pixels the outline touches at this pixel ratio and their neighbours, as rows of
  // rectangles (rows alike in a run merged into one): every pixel the surface's antialiased edge
  // may tint is inside, so that nothing drawn is cut.
  std::vector<QRect> devicePixels(double devicePixelRatio) const;

  bool operator==(const OverlayOutline&) const = default;
};

}  // namespace pellumar::app
