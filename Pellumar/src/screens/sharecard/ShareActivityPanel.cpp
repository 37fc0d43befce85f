/*
 * Turns the share card's chart data into the panel's texts and shapes, without painting. The
 * recorded counts are gathered first and the largest is rounded up to the axis ceiling. That
 * ceiling is then passed to the bar or line geometry, so heights agree with the axis labels.
 * Shapes start from a zero origin, with one equal slot per period, gaps included.
 */
#include "screens/sharecard/ShareActivityPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "screens/sharecard/ShareCardNumbers.h"
#include "screens/sharecard/ShareCardTexts.h"

namespace pellumar::app::ShareActivityPanel {

namespace {
using Interval = ShareCardChartData::Interval;
using ShareCardTexts::text;

const QString dash = QStringLiteral("\u2014");

// An axis value as a whole number, the fraction dropped; a ceiling above 64 bits (only for counts
// near the limit) reads as the largest.
qint64 dropFraction(double value) {
  // As a double this literal becomes 2^63, one past the largest qint64, so the test must be
  // strictly below. Casting a larger value would be undefined; NaN fails the test too.
  constexpr double limit = 9223372036854775807.0;
  if (!(value < limit)) return std::numeric_limits<qint64>::max();
  return static_cast<qint64>(value);
}

// Average of counts that may add up past 64 bits: whole parts and remainders kept apart.
qint64 average(const std::vector<qint64>& values) {
  const auto n = static_cast<qint64>(values.size());
  qint64 quotient = 0;
  qint64 remainder = 0;
  // The carried remainder stays below n, so the full counts are never summed. For 5, 6 and 9 the
  // quotient goes 1, 3, 6 with remainder 2, giving 6. An empty list skips the loop and its
  // divisions.
  for (const qint64 value : values) {
    quotient += value / n;
    remainder += value % n;
    quotient += remainder / n;
    remainder %= n;
  }
  return quotient;
}

QString title(const ShareCardDetails& details) {
  QString out = text("Words · %@", details.rangeTitle);
  if (details.chart.interval == Interval::week) out += text(" · weekly");
  if (details.chart.interval == Interval::month) out += text(" · monthly");
  return out;
}

std::array<QString, 3> labels(Interval interval) {
  switch (interval) {
    case Interval::week: return {text("This week"), text("Weekly average"), text("Best week")};
    case Interval::month: return {text("This month"), text("Monthly average"), text("Best month")};
    case Interval::day: break;
  }
  return {text("Today"), text("Daily average"), text("Best day")};
}

// A single period takes the whole width; the same branch keeps a count of 0 from dividing.
double slotWidth(std::size_t count, double width) {
  return count >= 2 ? width / static_cast<double>(count) : width;
}
}  // namespace

double niceCeiling(double value) {
  if (!(value > 0)) return 10;
  double magnitude = std::pow(10.0, std::floor(std::log10(value)));
  // log10 may land a hair off at an exact power of ten.
  if (magnitude > value) magnitude /= 10;
  if (magnitude * 10 <= value) magnitude *= 10;
  if (value <= magnitude) return magnitude;
  // For 230 the magnitude is 100; 150 and 200 fall short, so 250 is returned. For 850 no step
  // reaches it and the result is 1000.
  for (const double step : {1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
    if (step * magnitude >= value) return step * magnitude;
  }
  return 10 * magnitude;
}

Content content(const ShareCardDetails& details, const QLocale& locale) {
  Content out;
  out.title = title(details);
  for (const auto& point : details.chart.points) {
    if (point.words) out.known.push_back(*point.words);
  }
  const auto best = std::max_element(out.known.begin(), out.known.end());
  out.ceiling = niceCeiling(best == out.known.end() ? 0 : static_cast<double>(*best));
  const auto names = labels(details.chart.interval);
  const auto& points = details.chart.points;
  // The latest figure belongs to the last period even if that is a gap: it then shows a dash
  // though earlier periods have counts.
  const bool hasLatest = !points.empty() && points.back().words.has_value();
  out.figures = {Figure{names[0], hasLatest ? ShareHighlightCard::compact(*points.back().words, locale) : dash},
                 Figure{names[1], out.known.empty() ? dash : ShareHighlightCard::compact(average(out.known), locale)},
                 Figure{names[2], out.known.empty() ? dash : ShareHighlightCard::compact(*best, locale)}};
  // Fractions are dropped, so a ceiling of 15 is labelled 15, 7 and 0.
  out.axisLabels = {ShareHighlightCard::compact(dropFraction(out.ceiling), locale),
                    ShareHighlightCard::compact(dropFraction(out.ceiling * 0.5), locale),
                    ShareHighlightCard::compact(0, locale)};
  out.accessibilityValue =
      text("%lld recorded periods. Gaps are unavailable history.", QString::number(out.known.size()));
  return out;
}

QString emptyText() { return text("Activity appears here as you dictate."); }

std::vector<Bar> bars(const ShareCardChartData& chart, double ceiling, QSizeF size) {
  std::vector<Bar> out;
  const std::size_t n = chart.points.size();
  if (n == 0) return out;
  const double s = slotWidth(n, size.width());
  const double h = size.height();
  // Seven periods on a width of 350 give slots of 50; 42% would be 21, so the bar is held to 14
  // and starts 18 into its slot.
  const double b = std::min(s * 0.42, 14.0);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * s + (s - b) / 2;
    Bar bar{QRectF(x, 0, b, h), std::nullopt, b / 2};
    const auto& count = chart.points[i].words;
    if (count && *count >= 1) {
      // Never shorter than it is wide, so a small count still draws as a full round dot.
      const double tall = std::max(h * static_cast<double>(*count) / ceiling, b);
      bar.bar = QRectF(x, h - tall, b, tall);
    }
    out.push_back(bar);
  }
  return out;
}

Line line(const ShareCardChartData& chart, double ceiling, QSizeF size) {
  Line out;
  const std::size_t n = chart.points.size();
  const double s = slotWidth(n, size.width());
  const double h = size.height();
  std::vector<QPointF> run;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& count = chart.points[i].words;
    if (!count) {
      if (!run.empty()) out.runs.push_back(std::move(run));
      run.clear();
      continue;
    }
    // Points keep 2 units inside the top and bottom: with height 104 and ceiling 100, a count of
    // 50 lies at 102 - 50 = 52.
    run.emplace_back(s * (static_cast<double>(i) + 0.5), (h - 2) - (h - 4) * static_cast<double>(*count) / ceiling);
  }
  if (!run.empty()) out.runs.push_back(std::move(run));
  if (n > 0 && chart.points.back().words && !out.runs.empty()) out.endMarker = out.runs.back().back();
  return out;
}

QPainterPath curve(const std::vector<QPointF>& run) {
  QPainterPath out;
  if (run.empty()) return out;
  out.moveTo(run.front());
  for (std::size_t k = 0; k + 1 < run.size(); ++k) {
    const QPointF& from = run[k];
    const QPointF& to = run[k + 1];
    const double middle = (from.x() + to.x()) / 2;
    // Flat tangents at both ends keep the curve between the two heights, without overshoot.
    out.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
  }
  return out;
}

}  // namespace pellumar::app::ShareActivityPanel

namespace pellumar::app::ShareMeter {

qreal fillWidth(double fraction, QSizeF size) {
  // std::clamp would hand NaN back unchanged, so it is caught first.
  const double share = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
  return std::max(size.height(), share * size.width());
}

}  // namespace pellumar::app::ShareMeter
