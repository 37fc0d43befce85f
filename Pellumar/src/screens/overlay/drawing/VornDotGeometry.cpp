/*
 * Fits a grid of dots to a view and measures how deep points lie inside a rounded shape. A
 * configured layout is resolved first, and the position, reach and mask functions then work from
 * the resulting pitch and counts. The mask, the column reach and the message fit all rest on the
 * same inside distance, so they agree on one edge.
 */
#include "screens/overlay/drawing/VornDotGeometry.h"

#include <algorithm>
#include <cmath>

#include "screens/overlay/drawing/DrawingMath.h"

namespace pellumar::app::VornDotGeometry {

VornDotMatrixLayout fitted(const VornDotMatrixLayout& configured, double width, double height) {
  VornDotMatrixLayout layout = configured;
  // A pitch of zero or less cannot be divided by, so the grid comes back empty.
  if (configured.pitch <= 0) return {0, 0, configured.pitch, configured.dotSize};
  if (configured.rows < 1) {
    layout.columns = static_cast<int>(std::ceil(width / configured.pitch)) + 1;
    // The count is forced odd so that one row falls on the centre line: height 20 at pitch 4 gives
    // 6, then 7.
    layout.rows = (static_cast<int>(std::ceil(height / configured.pitch)) + 1) | 1;
  } else if (configured.columns <= 0) {
    layout.columns =
        std::max(static_cast<int>(std::floor((width - configured.dotSize) / configured.pitch)) + 1, 1);
  }
  return layout;
}

VornDotMatrixLayout drawnLayout(const VornDotMatrixLayout& configured, double designHeight, VornDotStyle style,
                                double width, double height) {
  double pitch = configured.pitch;
  double dotSize = configured.dotSize;
  if (designHeight > 0 && designHeight > height && height > 0) {
    pitch *= height / designHeight;
    dotSize *= height / designHeight;
  }
  if (isShapeMode(configured) && style == VornDotStyle::loops && height > 0 && pitch > 0) {
    // Raises the pitch to at least a tenth of the height and scales the dots with it: height 60,
    // pitch 4 and dot 2 become pitch 6 and dot 3.
    const double loopsPitch = std::max(pitch, height / 10);
    dotSize *= loopsPitch / pitch;
    pitch = loopsPitch;
  }
  return fitted({configured.columns, configured.rows, pitch, dotSize}, width, height);
}

std::optional<double> fixedWidth(const VornDotMatrixLayout& configured) {
  if (configured.columns < 1) return std::nullopt;
  return configured.dotSize + configured.pitch * (configured.columns - 1);
}

std::optional<double> fixedHeight(const VornDotMatrixLayout& configured) {
  if (configured.rows < 1) return std::nullopt;
  return configured.dotSize + configured.pitch * (configured.rows - 1);
}

double dotX(const VornDotMatrixLayout& drawn, double width, int column) {
  const int nx = std::max(drawn.columns, 1);
  // The leftover width is split evenly; it is negative when the grid overhangs the view, which
  // puts the outer dots partly or wholly outside.
  return drawn.dotSize / 2 + (width - (drawn.dotSize + drawn.pitch * (nx - 1))) / 2 + drawn.pitch * column;
}

double dotY(const VornDotMatrixLayout& drawn, double height, int row) {
  const int ny = std::max(drawn.rows, 1);
  return drawn.dotSize / 2 + (height - (drawn.dotSize + drawn.pitch * (ny - 1))) / 2 + drawn.pitch * row;
}

// Signed depth from the edge, positive inside and negative outside. The square-topped branch
// measures from y = 0, so it relies on the rect starting there.
double Shape::inside(double px, double py) const {
  const double r = std::min({rect.width / 2, rect.height / 2, cornerRadius.value_or(rect.height / 2)});
  const double qx = std::abs(px - rect.midX()) + r - rect.width / 2;
  if (squareTop) {
    const double below = std::max(py - r, 0.0);
    const double beside = std::max(qx, 0.0);
    return std::min(py, r - std::sqrt(below * below + beside * beside));
  }
  const double qy = std::abs(py - rect.midY()) + r - rect.height / 2;
  const double ox = std::max(qx, 0.0);
  const double oy = std::max(qy, 0.0);
  return r - (std::min(std::max(qx, qy), 0.0) + std::sqrt(ox * ox + oy * oy));
}

Rect shapeRect(double width, double height, std::optional<double> reveal) {
  if (!reveal) return {0, 0, width, height};
  // At least as wide as the height, unless the full width is smaller: 200 by 40 with a reveal of
  // 10 gives 40 wide at x 80.
  const double visible = std::min(std::max(*reveal, height), width);
  return {(width - visible) / 2, 0, visible, height};
}

bool reach(const VornDotMatrixLayout& configured, const VornDotMatrixLayout& drawn, double width, double height,
           const Shape& shape, std::vector<double>& out) {
  out.clear();
  if (configured.rows > 0) return false;
  // The depth at which the smoothstep argument in shapeMask reaches 0.8, so the two formulas must
  // change together.
  const double threshold = 0.3 * drawn.dotSize + 1.8 * 0.8 * drawn.pitch;
  const double middle = height / 2;
  for (int c = 0; c < drawn.columns; ++c) {
    const double x = dotX(drawn, width, c);
    double columnReach = 0;
    if (shape.inside(x, middle) >= threshold) {
      double lo = 0;
      double hi = height / 2;
      // lo only holds offsets that passed both above and below the middle, so the search ends on
      // the inner side of the edge, within height / 8192.
      for (int step = 0; step < 12; ++step) {
        const double mid = (lo + hi) / 2;
        if (shape.inside(x, middle - mid) >= threshold && shape.inside(x, middle + mid) >= threshold) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      columnReach = lo / drawn.pitch;
    }
    out.push_back(columnReach);
  }
  return true;
}

double shapeMask(const Shape& shape, const VornDotMatrixLayout& drawn, double px, double py) {
  return smoothstep((shape.inside(px, py) - 0.3 * drawn.dotSize) / (1.8 * drawn.pitch));
}

std::optional<MessageFit> fitMessage(const std::vector<VornDotLettering::Arrangement>& arrangements,
                                     bool shapeMode, const Shape& shape, const VornDotMatrixLayout& drawn,
                                     double height) {
  if (arrangements.empty()) return std::nullopt;
  if (!shapeMode) return MessageFit{0, 2.5};
  constexpr int scaleSteps = 19;  // 2.5 down to 1.6
  std::optional<MessageFit> best;
  for (std::size_t index = 0; index < arrangements.size(); ++index) {
    for (int step = 0; step < scaleSteps; ++step) {
      const double scale = 2.5 - 0.05 * step;
      const bool fits = std::all_of(
          arrangements[index].spots.begin(), arrangements[index].spots.end(), [&](const VornDotLettering::Spot& spot) {
            const double m = shapeMask(shape, drawn, shape.rect.midX() + scale * spot.x, height / 2 + scale * spot.y);
            return m > (spot.isMark ? 0.4 : 0.85);
          });
      if (!fits) continue;
      // An earlier arrangement wins once it fits at about 2, even if a later one could be larger;
      // 1.999 absorbs rounding in the steps. Below that the largest scale wins and ties keep the
      // earlier one: fits at 1.8 and 1.9 return the second.
      if (scale >= 1.999) return MessageFit{index, scale};
      if (!best || scale > best->scale) best = MessageFit{index, scale};
      break;
    }
  }
  return best;
}

int intensityLevel(double value) {
  // Converting NaN or infinity to int is undefined, so both give 0; capping before the cast keeps
  // large values in range.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::min(std::round(32 * value), 32.0));
}

double distanceToRect(const Rect& rect, double px, double py) {
  const double dx = std::max({rect.x - px, 0.0, px - (rect.x + rect.width)});
  const double dy = std::max({rect.y - py, 0.0, py - (rect.y + rect.height)});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace pellumar::app::VornDotGeometry
