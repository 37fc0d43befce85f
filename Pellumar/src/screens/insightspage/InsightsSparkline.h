#pragma once

#include <QSizeF>
#include <optional>
#include <vector>

#include "screens/insightspage/InsightsSmoothLine.h"

namespace pellumar::app {

// The geometry of the mini trend chart of a metric card: one bar per value standing on its
// track, or a smoothed line over a fading area. An absent value is a bucket without a known
// figure: its bar shows the bare track and the line breaks there, unless gaps are joined. Pure.
namespace InsightsSparkline {

using Values = std::vector<std::optional<double>>;

struct Bar {
  double centerX = 0;
  double width = 0;
  // The share of the tallest value; none for an absent value.
  std::optional<double> level;
  friend bool operator==(const Bar&, const Bar&) = default;
};

// The largest present value, 0 when none is.
double high(const Values& values);
// Each value in a slot of its own, centred in it; bars 0.6 of a slot, from 2 to 12 points wide.
std::vector<Bar> bars(const Values& values, double width);
// The points of the line: 0 lies 2 points above the bottom and `high` 2 points below the top.
// With `joinsGaps` absent values are skipped and the one run is carried flat to both edges.
InsightsSmoothLine::Runs lineRuns(const Values& values, QSizeF size, double high, bool joinsGaps);

}  // namespace InsightsSparkline

}  // namespace pellumar::app
