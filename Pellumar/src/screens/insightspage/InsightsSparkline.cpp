/*
 * Lays out the values of a small chart as bars or as runs of points to be smoothed. Both scale
 * through fraction, but bars takes its top from its own values, while lineRuns takes it from the
 * caller.
 */
#include "screens/insightspage/InsightsSparkline.h"

#include <algorithm>

namespace pellumar::app::InsightsSparkline {

namespace {
// Without a positive top, values sit at 0 instead of being divided by zero.
double fraction(double value, double high) { return high > 0 ? value / high : 0; }
}  // namespace

double high(const Values& values) {
  double top = 0;
  for (const auto& value : values) {
    if (value && *value > top) top = *value;
  }
  return top;
}

std::vector<Bar> bars(const Values& values, double width) {
  const double n = values.size() > 1 ? static_cast<double>(values.size()) : 1;
  const double slot = width / n;
  // Five values across 100 points have slots of 20 and bars of 12; fifty have slots of 2, where
  // the lower limit widens the bars to 2.
  const double barWidth = std::clamp(slot * 0.6, 2.0, 12.0);
  const double top = high(values);
  std::vector<Bar> out;
  out.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::optional<double> level;
    if (values[i]) level = fraction(*values[i], top);
    out.push_back({(static_cast<double>(i) + 0.5) * slot, barWidth, level});
  }
  return out;
}

InsightsSmoothLine::Runs lineRuns(const Values& values, QSizeF size, double high, bool joinsGaps) {
  InsightsSmoothLine::Runs runs;
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!values[i]) {
      // Leading or repeated absent values leave empty runs here, which are erased before
      // returning.
      if (!joinsGaps) runs.emplace_back();
      continue;
    }
    const double x = n == 1 ? size.width() / 2 : size.width() * static_cast<double>(i) / static_cast<double>(n - 1);
    // At height 40, half of `high` lands at 40 - 2 - 18 = 20.
    const double y = size.height() - 2 - (size.height() - 4) * fraction(*values[i], high);
    if (runs.empty()) runs.emplace_back();
    runs.back().emplace_back(x, y);
  }
  if (joinsGaps && !runs.empty() && !runs.front().empty()) {
    auto& run = runs.front();
    if (run.front().x() > 0) run.insert(run.begin(), QPointF(0, run.front().y()));
    if (run.back().x() < size.width()) run.emplace_back(size.width(), run.back().y());
  }
  std::erase_if(runs, [](const auto& run) { return run.empty(); });
  return runs;
}

}  // namespace pellumar::app::InsightsSparkline
