#pragma once

#include <QPointF>
#include <QString>
#include <vector>

namespace pellumar::app {

// The line of the Insights charts: a smooth curve through the points that never overshoots
// them (between two points it stays within their values, and equal values stay flat). The
// monotone cubic scheme of Fritsch and Carlson, drawn as cubic Bézier segments. Pure.
namespace InsightsSmoothLine {

// Points with x increasing, in view coordinates (y grows downwards). A list of runs is one line
// with gaps: nothing joins two runs.
using Run = std::vector<QPointF>;
using Runs = std::vector<Run>;

struct Segment {
  enum class Kind { move, line, cubic, close };
  Kind kind = Kind::move;
  QPointF to;
  // The control points of a cubic; unused otherwise.
  QPointF control1;
  QPointF control2;
  friend bool operator==(const Segment&, const Segment&) = default;
};
using Path = std::vector<Segment>;

// The curve of all runs; a run of one point is a zero-length line (a dot under round caps).
Path path(const Runs& runs);
// One closed region per run of two points or more: the run's curve down to `floor` and back.
Path area(const Runs& runs, double floor);

// The path as SVG path data ("M x y C …"), which the screens' shapes draw.
QString svg(const Path& path);

}  // namespace InsightsSmoothLine

}  // namespace pellumar::app
