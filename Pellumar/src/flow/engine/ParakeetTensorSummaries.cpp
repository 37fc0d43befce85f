/*
 * Boils a tensor down to one line of statistics and keeps the newest line per name, so that one
 * thread can record during a decode while another builds the report. The lock guards just the map,
 * as the summary is worked out before it is taken.
 */
#include "flow/engine/ParakeetTensorSummaries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellumar::app {

QString ParakeetTensorSummaries::summaryOf(const std::vector<float>& values) {
  // A summary, not the values: an encoder output is a megabyte of them.
  double sum = 0;
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  qsizetype nonFinite = 0;
  for (const float value : values) {
    if (!std::isfinite(value)) {
      ++nonFinite;
      continue;
    }
    sum += value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  // For 1, 3 and NaN this gives 2 finite values, min 1, max 3, mean 2. With none, zeros replace
  // the starting infinities and the division by zero is avoided.
  const qsizetype finite = static_cast<qsizetype>(values.size()) - nonFinite;
  return QStringLiteral("values: %1 not finite: %2 min: %3 max: %4 mean: %5")
      .arg(values.size())
      .arg(nonFinite)
      .arg(finite ? lowest : 0.0f)
      .arg(finite ? highest : 0.0f)
      .arg(finite ? sum / static_cast<double>(finite) : 0.0);
}

void ParakeetTensorSummaries::record(const QString& name, const std::vector<float>& values) {
  QString summary = summaryOf(values);
  std::lock_guard guard(lock_);
  latest_[name] = std::move(summary);
}

QStringList ParakeetTensorSummaries::reportLines() const {
  std::lock_guard guard(lock_);
  QStringList lines;
  for (const auto& [name, summary] : latest_) lines << QStringLiteral("Parakeet tensor ") + name + QStringLiteral(": ") + summary;
  return lines;
}

}  // namespace pellumar::app
