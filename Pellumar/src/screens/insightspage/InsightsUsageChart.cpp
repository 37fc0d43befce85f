/*
 * Works out the chart's value axis and the positions drawn against it. A Plot holds only size,
 * count and style; its width, height and slot follow from these, x places points, tooltips and
 * date labels, and hovered goes back from a position to a bucket. Heights are scaled by the
 * maximum the caller passes, so the line, the tooltip and the grid agree only when that is the
 * maximum of the same axis.
 */
#include "screens/insightspage/InsightsUsageChart.h"

#include <algorithm>
#include <cmath>

#include "screens/insightspage/InsightsFormats.h"

namespace pellumar::app::InsightsUsageChart {

double niceStep(double x, int intervals) {
  // The negated test also turns away NaN, which would pass a plain `x <= 0`.
  if (!(x > 0) || intervals < 1) return 1;
  const double s = x / intervals;
  const double p = std::pow(10.0, std::floor(std::log10(s)));
  static constexpr double large[] = {1, 2, 2.5, 5, 10};
  static constexpr double small[] = {1, 2, 5, 10};
  // For 700 in three steps, s is 233.3 and p is 100, so the step is 250. For 7, s is 2.33 and p is
  // 1, and without the 2.5 the step is 5.
  if (p >= 10) {
    for (double m : large) {
      if (p * m >= s) return p * m;
    }
  } else {
    for (double m : small) {
      if (p * m >= s) return p * m;
    }
  }
  return p * 10;
}

Axis axis(double top) {
  const double three = niceStep(top, 3);
  const double four = niceStep(top, 4);
  // A top of 1000 needs three steps of 500 or four of 250; four end at 1000 rather than 1500 and
  // win.
  if (4 * four < 3 * three) return {four, 4};
  return {three, 3};
}

Axis axis(const Values& values) {
  double top = 0;
  for (const auto& value : values) {
    if (value && *value > top) top = *value;
  }
  return axis(top);
}

QString axisLabel(double value, const QLocale& locale) {
  const auto decimal = [&locale](double v) {
    QString out = locale.toString(v, 'f', 1);
    // The ending is built from the locale's own decimal point and zero, so "2,0" is shortened as
    // well as "2.0".
    const QString zero = locale.decimalPoint() + locale.zeroDigit();
    if (out.endsWith(zero)) out.chop(zero.size());
    return out;
  };
  if (value >= 1000) return decimal(value / 1000) + QLatin1Char('K');
  return decimal(value);
}

QString valueLabel(double value, bool minutes, const QLocale& locale) {
  if (minutes && value > 0 && value < 1) return QStringLiteral("<1");
  return locale.toString(InsightsFormats::wholeNumber(value).value_or(0));
}

// Count divided by 6, rounded up, so at most six dates are written: 30 buckets give every 5th, 7
// give every 2nd.
int labelEvery(int count) { return std::max(1, (count + 5) / 6); }

// The lower limit of 1 keeps later divisions by width, height and slot from meeting zero in a tiny
// view.
double Plot::width() const { return std::max(size.width() - plotLeft, 1.0); }
double Plot::height() const { return std::max(size.height() - labelBand, 1.0); }
double Plot::slot() const { return width() / (count > 1 ? count : 1); }

double Plot::x(int index) const {
  if (style == Style::line && count > 1) return plotLeft + width() * index / (count - 1);
  return plotLeft + slot() * (index + 0.5);
}

std::optional<int> Plot::hovered(QPointF p) const {
  if (p.x() < plotLeft || p.y() > height()) return std::nullopt;
  const double along = p.x() - plotLeft;
  // A line picks the nearest point, bars the slot the pointer is in. Four points over a width of
  // 300 stand 100 apart, so 160 along rounds to index 2.
  const double index = style == Style::line && count > 1 ? std::round(along / width() * (count - 1))
                                                         : std::trunc(along / slot());
  if (index < 0 || index >= count) return std::nullopt;
  return static_cast<int>(index);
}

double Plot::gridY(int i, const Axis& axis) const {
  return height() * (1 - static_cast<double>(i) / axis.intervals);
}

QPointF Plot::linePoint(int index, double value, double maximum) const {
  const double r = maximum > 0 ? value / maximum : 0;
  return {x(index), (height() - 1) - (height() - 2) * r};
}

InsightsSmoothLine::Runs Plot::lineRuns(const Values& values, double maximum) const {
  InsightsSmoothLine::Runs runs(1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) {
      // A new run opens only after a filled one, so at most the last run can be empty, and that
      // one is dropped at the end.
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    runs.back().push_back(linePoint(static_cast<int>(i), *values[i], maximum));
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

double Plot::barWidth() const { return std::max(std::min(slot() * 0.5, 36.0), 3.0); }

QPointF Plot::tooltipCenter(int index, std::optional<double> value, double maximum, bool grown) const {
  // When the view is too narrow for both margins, the right one wins because it is applied last.
  const double cx = std::min(std::max(x(index), plotLeft + 80), size.width() - 80);
  // A bar that has not grown counts as height 0. At height 200, a grown bar of half the maximum
  // puts the centre at 200 - 100 - 20 = 80.
  const double f = grown && value && *value > 0 && maximum > 0 ? std::max(height() * *value / maximum, 2.0) : 0;
  return {cx, std::max(height() - f - 20, 14.0)};
}

std::vector<DateLabel> dateLabels(const Plot& plot) {
  std::vector<DateLabel> out;
  const int every = labelEvery(plot.count);
  for (int i = 0; i < plot.count; i += every) {
    // Shifting by 35, half the label's frame, starts the first date at its point and ends the last
    // one there. The last bucket is labelled only when the step lands on it, as with 13 buckets
    // and a step of 3.
    if (plot.style == Style::line && i == 0 && plot.count > 0) {
      out.push_back({i, plot.x(0) + 35, -1});
    } else if (plot.style == Style::line && i == plot.count - 1) {
      out.push_back({i, plot.x(i) - 35, 1});
    } else {
      out.push_back({i, plot.x(i), 0});
    }
  }
  return out;
}

}  // namespace pellumar::app::InsightsUsageChart
