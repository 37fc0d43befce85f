/*
 * Derives the report's figures from summed counters and merges those counters across days. The
 * rates are worked out on demand from the sums, so totals are added first and read afterwards. A
 * figure whose basis is missing comes back as nothing rather than as zero.
 */
#include "pellumar/storage/insights/InsightsTotals.h"

#include <cmath>

namespace pellumar::storage {

std::optional<qint64> InsightsTotals::fixes() const { return totals.countedCorrections(); }

std::optional<double> InsightsTotals::wordsPerMinute() const { return totals.wordsPerMinute(); }

std::optional<double> InsightsTotals::fixesPer100Words() const {
  // Without words to divide by there is no rate; 3 corrections over 150 counted words give 2.0.
  if (totals.countedFixWords < 1) return std::nullopt;
  return static_cast<double>(totals.corrections) / static_cast<double>(totals.countedFixWords) * 100.0;
}

std::optional<double> InsightsTotals::secondsSaved() const {
  if (totals.timedWords < 1) return std::nullopt;
  // Typing time for the timed words less the time spent speaking. Were the typing rate 40, 200
  // words spoken in 100 seconds would give 300 - 100 = 200.
  const double saved = static_cast<double>(totals.timedWords) / typingWordsPerMinute * 60.0 - totals.duration;
  // Also catches not-a-number.
  return saved > 0 ? saved : 0.0;
}

std::optional<double> InsightsTotals::value(InsightsMetric metric) const {
  switch (metric) {
    case InsightsMetric::words:
      return static_cast<double>(totals.words);
    case InsightsMetric::minutes:
      // One unknown duration withholds the whole sum, which would otherwise read too low.
      if (totals.unknownDurationCount != 0) return std::nullopt;
      return totals.duration / 60.0;
    case InsightsMetric::sessions:
      return static_cast<double>(totals.count);
    case InsightsMetric::fixes:
      if (totals.legacyCount != 0) return std::nullopt;
      return static_cast<double>(totals.corrections);
  }
  return std::nullopt;
}

InsightsTotals& InsightsTotals::operator+=(const InsightsTotals& other) {
  totals.count += other.totals.count;
  totals.words += other.totals.words;
  totals.duration += other.totals.duration;
  totals.timedWords += other.totals.timedWords;
  totals.corrections += other.totals.corrections;
  totals.countedFixWords += other.totals.countedFixWords;
  totals.legacyCount += other.totals.legacyCount;
  totals.unknownDurationCount += other.totals.unknownDurationCount;
  return *this;
}

}  // namespace pellumar::storage
