/*
 * Turns runs of points into path segments and the segments into SVG text. The open line and the
 * filled region both take their curve from appendRun, so over the same runs they share one edge.
 * Each run begins with its own move, which keeps the gaps between runs undrawn.
 */
#include "screens/insightspage/InsightsSmoothLine.h"

#include <QStringList>
#include <cmath>

namespace pellumar::app::InsightsSmoothLine {

namespace {
void appendRun(Path& out, const Run& run) {
  const std::size_t k = run.size();
  if (k == 0) return;
  out.push_back({Segment::Kind::move, run[0], {}, {}});
  if (k == 1) {
    out.push_back({Segment::Kind::line, run[0], {}, {}});
    return;
  }
  std::vector<double> d(k - 1);
  // Slopes between neighbouring points; a step without width in x counts as flat, since dividing
  // by it would give no finite slope.
  for (std::size_t i = 0; i + 1 < k; ++i) {
    const double dx = run[i + 1].x() - run[i].x();
    d[i] = dx == 0 ? 0 : (run[i + 1].y() - run[i].y()) / dx;
  }
  std::vector<double> m(k);
  m[0] = d[0];
  m[k - 1] = d[k - 2];
  // Slopes 2 and 4 meet in a tangent of 3, while 2 and -4 give 0, so the curve turns exactly at
  // the point and not beyond it.
  for (std::size_t i = 1; i + 1 < k; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
  // Tangents too steep for their secant would overshoot: they are scaled back onto the circle
  // of radius 3, in order, so that a tangent limited here is the one the next step reads.
  for (std::size_t i = 0; i + 1 < k; ++i) {
    if (d[i] == 0) continue;
    const double a = m[i] / d[i];
    const double b = m[i + 1] / d[i];
    const double s = a * a + b * b;
    // With slope 1 and tangents 4 and 3, s is 25 and t is 0.6, which leaves 2.4 and 1.8.
    if (s > 9) {
      const double t = 3 / std::sqrt(s);
      m[i] = t * a * d[i];
      m[i + 1] = t * b * d[i];
    }
  }
  for (std::size_t i = 0; i + 1 < k; ++i) {
    if (d[i] == 0) m[i] = m[i + 1] = 0;
  }
  for (std::size_t i = 0; i + 1 < k; ++i) {
    // Control points a third of the step along each tangent give the Bézier segment those end
    // slopes.
    const double h = (run[i + 1].x() - run[i].x()) / 3;
    out.push_back({Segment::Kind::cubic, run[i + 1], QPointF(run[i].x() + h, run[i].y() + h * m[i]),
                   QPointF(run[i + 1].x() - h, run[i + 1].y() - h * m[i + 1])});
  }
}

QString number(double value) { return QString::number(value, 'f', 2); }
QString point(const QPointF& p) { return number(p.x()) + QLatin1Char(' ') + number(p.y()); }
}  // namespace

Path path(const Runs& runs) {
  Path out;
  for (const Run& run : runs) appendRun(out, run);
  return out;
}

Path area(const Runs& runs, double floor) {
  Path out;
  for (const Run& run : runs) {
    // A single point encloses no region.
    if (run.size() < 2) continue;
    appendRun(out, run);
    out.push_back({Segment::Kind::line, QPointF(run.back().x(), floor), {}, {}});
    out.push_back({Segment::Kind::line, QPointF(run.front().x(), floor), {}, {}});
    out.push_back({Segment::Kind::close, {}, {}, {}});
  }
  return out;
}

QString svg(const Path& path) {
  QStringList parts;
  for (const Segment& s : path) {
    switch (s.kind) {
      case Segment::Kind::move: parts << QStringLiteral("M ") + point(s.to); break;
      case Segment::Kind::line: parts << QStringLiteral("L ") + point(s.to); break;
      case Segment::Kind::cubic:
        parts << QStringLiteral("C ") + point(s.control1) + QLatin1Char(' ') + point(s.control2) + QLatin1Char(' ') +
                     point(s.to);
        break;
      case Segment::Kind::close: parts << QStringLiteral("Z"); break;
    }
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace pellumar::app::InsightsSmoothLine
