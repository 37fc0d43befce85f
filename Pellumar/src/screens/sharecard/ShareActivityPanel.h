#pragma once

#include <QLocale>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "screens/sharecard/ShareCardRecords.h"

namespace pellumar::app::ShareActivityPanel {

// The rounded-up top of the value axis: 10 for nothing to show, else the first of 1, 1.5, 2, 2.5,
// 3, 4, 5, 6, 8 and 10 times the power of ten below `value` that reaches it.
double niceCeiling(double value);

struct Figure {
  QString label;
  // "—" when there is nothing to show.
  QString value;
};

// What the panel says, from the details alone.
struct Content {
  // "Words · Last 7 days", with " · weekly" or " · monthly"; drawn upper case.
  QString title;
  // The counts of the periods that have one, in order.
  std::vector<qint64> known;
  double ceiling = 10;
  // The latest period, the average of the known ones, the best of them.
  std::array<Figure, 3> figures;
  // Top, middle and bottom of the axis.
  std::array<QString, 3> axisLabels;
  // "%lld recorded periods. Gaps are unavailable history."
  QString accessibilityValue;
};

Content content(const ShareCardDetails& details, const QLocale& locale = QLocale());

// Shown in place of the chart while no period has a count.
QString emptyText();

// One period of the bar style: its full-height track and, for a count of at least 1, the bar.
struct Bar {
  QRectF track;
  std::optional<QRectF> bar;
  qreal radius = 0;
};

// The bar style on a canvas of `size`: one entry per period, periods without a count included.
std::vector<Bar> bars(const ShareCardChartData& chart, double ceiling, QSizeF size);

// The line style on a canvas of `size`: the runs of consecutive counted periods (a period
// without a count breaks the line) and, when the last period has a count, the point its end
// marker sits on.
struct Line {
  std::vector<std::vector<QPointF>> runs;
  std::optional<QPointF> endMarker;
};

Line line(const ShareCardChartData& chart, double ceiling, QSizeF size);

// A run of two or more points as one curve: every step a cubic whose control points sit half way
// across, at the heights of the two ends.
QPainterPath curve(const std::vector<QPointF>& run);

}  // namespace pellumar::app::ShareActivityPanel

namespace pellumar::app::ShareMeter {

// The width of the meter's filled part on a track of `size`: the fraction (0 when negative or
// not a number, 1 at most) of the width, never narrower than the track is high.
qreal fillWidth(double fraction, QSizeF size);

}  // namespace pellumar::app::ShareMeter
