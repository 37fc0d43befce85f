/*
 * Turns the outline a QML surface reports into the rectangles a window can be cut to. A report
 * with an unknown shape or a number out of range gives no outline, which also bounds the images
 * painted later. The path is built in logical coordinates, painted at the device ratio, widened by
 * one pixel on every side and then merged row by row into rectangles.
 */
#include "screens/overlay/shape/OverlayOutline.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "screens/overlay/view/NotchIsland.h"

namespace pellumar::app {

namespace {

// A report's values come from QML bindings; a window far beyond any screen is no outline.
constexpr double largestSide = 16384;

std::optional<OverlayOutline::Shape> shapeNamed(const QString& name) {
  if (name == QLatin1String("tab")) return OverlayOutline::Shape::tab;
  if (name == QLatin1String("capsule")) return OverlayOutline::Shape::capsule;
  if (name == QLatin1String("island")) return OverlayOutline::Shape::island;
  return std::nullopt;
}

bool finiteIn(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

std::optional<OverlayOutline> OverlayOutline::fromReport(const QVariantMap& report) {
  const auto shape = shapeNamed(report.value(QStringLiteral("shape")).toString());
  if (!shape) return std::nullopt;
  // A missing or non-numeric entry reads as 0, so a report without a size passes the checks as an
  // empty rectangle and ends in an empty path.
  const auto number = [&](const char* key) { return report.value(QLatin1String(key)).toDouble(); };
  OverlayOutline outline{*shape, QRectF(number("x"), number("y"), number("width"), number("height")),
                         number("radius"), number("fillet")};
  const QRectF& rect = outline.rect;
  if (!finiteIn(rect.x(), -largestSide, largestSide) || !finiteIn(rect.y(), -largestSide, largestSide) ||
      !finiteIn(rect.width(), 0, largestSide) || !finiteIn(rect.height(), 0, largestSide) ||
      !finiteIn(outline.radius, 0, largestSide) || !finiteIn(outline.fillet, 0, largestSide)) {
    return std::nullopt;
  }
  return outline;
}

QPainterPath OverlayOutline::path() const {
  QPainterPath path;
  if (rect.isEmpty()) return path;
  // Half the shorter side caps the radius: 200 by 36 with a radius of 40 gives 18, fully round
  // ends.
  const double corner = std::min({radius, rect.width() / 2, rect.height() / 2});
  switch (shape) {
    case Shape::tab:
      // As the tab draws itself: a rounded rectangle with its upper half squared off.
      path.addRoundedRect(rect, corner, corner);
      path.addRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height() / 2));
      // The two parts overlap, and under the default odd-even rule the overlap would be a hole.
      // Winding has to be set before simplified() merges them into one outline.
      path.setFillRule(Qt::WindingFill);
      return path.simplified();
    case Shape::capsule:
      path.addRoundedRect(rect, corner, corner);
      return path;
    case Shape::island:
      return NotchIsland::outline(rect, radius, fillet);
  }
  return path;
}

std::vector<QRect> OverlayOutline::devicePixels(double devicePixelRatio) const {
  std::vector<QRect> rows;
  const double ratio = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
  const QPainterPath outline = path();
  if (outline.isEmpty()) return rows;
  // A margin of two pixels around the outline's device bounds, for the edge's tint.
  const QRectF bounds = outline.boundingRect();
  // For edges at 10.3 and 110.3 and a ratio of 1.5, the left scales to 15.45 and gives origin 13;
  // the right scales to 165.45 and gives a width of 166 - 13 + 3 = 156.
  const QPoint origin(int(std::floor(bounds.left() * ratio)) - 2, int(std::floor(bounds.top() * ratio)) - 2);
  const QSize size(int(std::ceil(bounds.right() * ratio)) - origin.x() + 3,
                   int(std::ceil(bounds.bottom() * ratio)) - origin.y() + 3);
  QImage filled(size, QImage::Format_Alpha8);
  filled.fill(0);
  {
    QPainter painter(&filled);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps the origin in device pixels; in the other order it would be
    // multiplied by the ratio.
    painter.translate(-origin);
    painter.scale(ratio, ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(outline);
  }
  // Qt Quick's antialiased edge tints the device pixels next to those the outline touches: each
  // touched pixel takes its neighbours in.
  QImage coverage(size, QImage::Format_Alpha8);
  // The widening goes into a second image, so that pixels marked here are not read as touched and
  // spread further in turn.
  coverage.fill(0);
  for (int y = 0; y < size.height(); ++y) {
    const uchar* line = filled.constScanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      // Any coverage counts, however faint, so partly covered edge pixels stay inside the cut.
      if (line[x] == 0) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        if (y + dy < 0 || y + dy >= size.height()) continue;
        uchar* target = coverage.scanLine(y + dy);
        for (int dx = -1; dx <= 1; ++dx) {
          if (x + dx >= 0 && x + dx < size.width()) target[x + dx] = 1;
        }
      }
    }
  }
  // Each row's runs of touched pixels; a run that continues the row above's run of the same
  // columns grows that rectangle instead.
  std::vector<QRect> open;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* line = coverage.constScanLine(y);
    std::vector<QRect> runs;
    for (int x = 0; x < size.width();) {
      if (line[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < size.width() && line[x] != 0) ++x;
      runs.emplace_back(origin.x() + start, origin.y() + y, x - start, 1);
    }
    std::vector<QRect> next;
    for (QRect run : runs) {
      // `open` holds the rectangles that reach down to the row above. Runs in one row never
      // overlap, so at most one of them has these same columns.
      const auto above = std::find_if(open.begin(), open.end(), [&](const QRect& rect) {
        return rect.left() == run.left() && rect.right() == run.right();
      });
      if (above != open.end()) {
        // Moves only the top edge: a run in row 12 under a rectangle that began in row 10 becomes
        // rows 10 to 12.
        run.setTop(above->top());
        open.erase(above);
      }
      next.push_back(run);
    }
    // Whatever is still in `open` was not continued by this row, so it is finished.
    rows.insert(rows.end(), open.begin(), open.end());
    open = std::move(next);
  }
  // Rectangles that reach the last row have no row after them to finish them.
  rows.insert(rows.end(), open.begin(), open.end());
  return rows;
}

}  // namespace pellumar::app
