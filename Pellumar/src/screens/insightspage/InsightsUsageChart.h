#pragma once

#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "screens/insightspage/InsightsSmoothLine.h"

namespace pellumar::app {

// The numbers and geometry of the usage chart: the value axis, where each bucket sits, which
// bucket the pointer is over, the bars, the line's points and where the tooltip goes. Pure.
namespace InsightsUsageChart {

inline constexpr double axisWidth = 34;
inline constexpr double axisGap = 10;
inline constexpr double labelBand = 24;
inline constexpr double plotLeft = axisWidth + axisGap;

using Values = std::vector<std::optional<double>>;

// A round step that covers `x` in `intervals` steps: 1, 2, 5 or 10 times a power of ten, and
// 2.5 times it only from 10 up. 1 when `x` is not above 0.
double niceStep(double x, int intervals);

struct Axis {
  double step = 1;
  int intervals = 3;
  double maximum() const { return step * intervals; }
  friend bool operator==(const Axis&, const Axis&) = default;
};
// Three or four intervals over the largest value, whichever ends lower (a tie keeps three).
Axis axis(double top);
Axis axis(const Values& values);

// "1.5K", "2K", "500", "0.5".
QString axisLabel(double value, const QLocale& locale);
// "<1" for a minute count between 0 and 1, else the rounded whole number.
QString valueLabel(double value, bool minutes, const QLocale& locale);

// Every how many buckets a date is written under the plot.
int labelEvery(int count);

enum class Style { bars, line };

struct Plot {
  QSizeF size;
  int count = 0;
  Style style = Style::line;

  double width() const;
  double height() const;
  double slot() const;
  // The centre x of bucket `index`: a line of several points runs from edge to edge, bars
  // (and a single bucket) sit in the middle of their slots.
  double x(int index) const;
  // The bucket under the pointer at `p`, or none left of the plot, in the date band or past
  // the buckets.
  std::optional<int> hovered(QPointF p) const;
  // The y of value `i` of the axis, from the bottom.
  double gridY(int i, const Axis& axis) const;
  // The point of a value on the line: 0 lies 1 point above the bottom, the axis maximum 1 below the top.
  QPointF linePoint(int index, double value, double maximum) const;
  // The line's runs, broken at absent values.
  InsightsSmoothLine::Runs lineRuns(const Values& values, double maximum) const;
  // The width of a bar: half a slot, from 3 to 36 points.
  double barWidth() const;
  // The centre of the tooltip of bucket `index`, kept 80 points from either edge and above its bar.
  QPointF tooltipCenter(int index, std::optional<double> value, double maximum, bool grown) const;
};

// A date label under the plot: its bucket, its centre x and how it aligns in its 70-point frame
// (-1 leading, 0 centred, 1 trailing).
struct DateLabel {
  int index = 0;
  double centerX = 0;
  int alignment = 0;
  friend bool operator==(const DateLabel&, const DateLabel&) = default;
};
std::vector<DateLabel> dateLabels(const Plot& plot);

}  // namespace InsightsUsageChart

}  // namespace pellumar::app
