#pragma once

#include <optional>
#include <vector>

#include "screens/overlay/drawing/VornDotLettering.h"
#include "screens/overlay/drawing/VornDotMatrix.h"
#include "screens/overlay/drawing/VornDotStyle.h"

// The measures of the dot-matrix drawing that do not depend on how it is painted: the grid fitted
// to a view, where each dot sits, the shape that clips it, how far the voice may reach in each
// column, where a spelled message fits, and how often frames are drawn. All lengths in points.
namespace pellumar::app::VornDotGeometry {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double midX() const { return x + width / 2; }
  double midY() const { return y + height / 2; }
};

// The configured grid and its fit to a view: rows below 1 fill the view and are clipped by the
// shape ("shape mode"); columns below 1 with rows given fit as many columns as the width holds.
VornDotMatrixLayout fitted(const VornDotMatrixLayout& configured, double width, double height);

inline bool isShapeMode(const VornDotMatrixLayout& configured) { return configured.rows < 1; }

// The layout a frame draws in a width × height canvas: the configured pitch and dot size scaled
// down to a smaller height than designed for, the loops grid kept to at most 11 rows in shape
// mode, then fitted. `designHeight` 0 or less means none.
VornDotMatrixLayout drawnLayout(const VornDotMatrixLayout& configured, double designHeight, VornDotStyle style,
                                double width, double height);

// The size a configured grid asks for; a fixed grid of 7 × 5 at pitch 3.2 and dot 2.2 is exactly
// 21.4 × 15 points. Nothing along an axis the grid does not fix.
std::optional<double> fixedWidth(const VornDotMatrixLayout& configured);
std::optional<double> fixedHeight(const VornDotMatrixLayout& configured);

// Dot centres: the grid is centred in the canvas.
double dotX(const VornDotMatrixLayout& drawn, double width, int column);
double dotY(const VornDotMatrixLayout& drawn, double height, int row);

// The clipping shape: a capsule or rounded rectangle, or, with `squareTop`, one hanging from the
// top of the view with a straight top edge.
struct Shape {
  Rect rect;
  std::optional<double> cornerRadius = std::nullopt;  // nothing: half the height
  bool squareTop = false;

  // Signed distance of a point inside the shape; positive inside.
  double inside(double px, double py) const;
};

// The full canvas, or, with a reveal width, the centred part of it that is visible (never
// narrower than the height, never wider than the canvas).
Rect shapeRect(double width, double height, std::optional<double> reveal);

// How far, in rows from the middle, the voice may reach in each column of a shape-mode grid;
// nothing for a configured grid (the plate then uses half the rows). Written into `out`.
bool reach(const VornDotMatrixLayout& configured, const VornDotMatrixLayout& drawn, double width, double height,
           const Shape& shape, std::vector<double>& out);

// ss(clamp01((inside distance − 0.3 × dot) / (1.8 × pitch))): how much of a dot the shape lets show.
double shapeMask(const Shape& shape, const VornDotMatrixLayout& drawn, double px, double py);

// The chosen arrangement of a message and its scale, in points per lettering unit.
struct MessageFit {
  std::size_t arrangement = 0;
  double scale = 0;
};

// Tries each arrangement from scale 2.5 down to 1.6 in steps of 0.05 until every spot lies well
// inside the shape; the first that fits at scale 2 or more wins, else the largest scale. Outside
// shape mode the first arrangement fits at 2.5. Nothing when none fits.
std::optional<MessageFit> fitMessage(const std::vector<VornDotLettering::Arrangement>& arrangements,
                                     bool shapeMode, const Shape& shape, const VornDotMatrixLayout& drawn,
                                     double height);

// The batch a value 0…1 is painted in: 32 × v rounded half away from zero, at most 32; 0 and
// below are not painted.
inline constexpr int levelCount = 33;
int intensityLevel(double value);

// Distance from a point to a rectangle; 0 inside.
double distanceToRect(const Rect& rect, double px, double py);

}  // namespace pellumar::app::VornDotGeometry
