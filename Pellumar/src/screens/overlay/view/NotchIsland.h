#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace pellumar::app {

// The black island that grows out of a camera housing: its size and corners for an openness, and
// the outline it is filled and clipped with.
namespace NotchIsland {

struct Inputs {
  // 0 is the housing's size, 1 fully open; below 0 counts as 0, above 1 (a spring's overshoot)
  // grows the size but not the corners.
  double grow = 0;
  // How far the dot plate is revealed: 0 is 30 pt, 1 the whole plate.
  double field = 1;
  // The width the open island's content is given.
  double width = 0;
  QSizeF housing;
  double openHeight = 0;
  bool showsField = false;
};

struct Geometry {
  // The whole island, the ears included.
  double width = 0;
  double height = 0;
  double bodyWidth = 0;
  double fillet = 0;
  double radius = 0;
  // The plate's frame and how much of it shows.
  double plateWidth = 0;
  double revealWidth = 0;
  // Where the plate's top lies below the island's top.
  double plateTop = 0;
};

inline constexpr double plateHeight = 26;

Geometry geometry(const Inputs& inputs);

// The outline in `rect`: the top edge flush, concave ears of radius `fillet` blending the sides
// into it, and bottom corners of radius `radius`, each cut to what the rectangle leaves room for.
QPainterPath outline(const QRectF& rect, double radius, double fillet);

}  // namespace NotchIsland

}  // namespace pellumar::app
