/*
 * Adds up dictation events into totals and derives speeds, correction counts and period metrics
 * from them. Events without a usable duration or correction count are counted apart, so that they
 * neither distort the speed nor pass for zero corrections. Names are compared in one fixed order
 * that does not depend on how accents are encoded.
 */
#include "pellumar/storage/insights/InsightFigures.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace pellumar::storage {

void InsightTotals::add(const DictationInsightEvent& event) {
  count += 1;
  words += event.wordCount;
  if (std::isfinite(event.durationSeconds) && event.durationSeconds > 0) {
    duration += event.durationSeconds;
    timedWords += event.wordCount;
  } else {
    unknownDurationCount += 1;
  }
  if (event.metricsVersion >= 1 && event.correctionCount >= 0) {
    corrections += event.correctionCount;
    countedFixWords += event.wordCount;
  } else {
    legacyCount += 1;
  }
}

std::optional<double> InsightTotals::wordsPerMinute() const {
  if (!(duration > 0)) return std::nullopt;
  // Uses timedWords, not words: 300 words over 120 seconds give 150, whatever untimed events add
  // to the word count.
  return static_cast<double>(timedWords) * 60.0 / duration;
}

std::optional<qint64> InsightTotals::countedCorrections() const {
  // One event without a count makes the sum unknown, not merely low; with no events at all it is
  // 0.
  if (legacyCount != 0) return std::nullopt;
  return corrections;
}

namespace {

// Below U+0300 nothing composes or decomposes, and UTF-16 order is code-point order.
bool isPlain(const QString& text) {
  for (const QChar unit : text) {
    if (unit.unicode() >= 0x300) return false;
  }
  return true;
}

}  // namespace

bool insightNameLess(const QString& left, const QString& right) {
  if (isPlain(left) && isPlain(right)) return left < right;
  // UTF-16 order would put surrogate pairs before U+E000 to U+FFFF; comparing code points avoids
  // that.
  const QList<uint> a = left.normalized(QString::NormalizationForm_C).toUcs4();
  const QList<uint> b = right.normalized(QString::NormalizationForm_C).toUcs4();
  return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

void InsightApplicationTotals::add(const DictationInsightEvent& event) {
  count += 1;
  words += event.wordCount;
  // A name of only spaces says nothing: it must never become the name shown.
  if (!event.targetAppName || event.targetAppName->trimmed().isEmpty()) return;
  // The least name in this order wins, so the order in which events arrive does not matter.
  if (!name || (*event.targetAppName != *name && insightNameLess(*event.targetAppName, *name))) name = *event.targetAppName;
}

InsightsPeriodMetrics InsightsPeriodMetrics::from(const InsightTotals& totals) {
  return {totals.count,          totals.words,       totals.duration,           totals.wordsPerMinute(),
          totals.countedCorrections(), totals.unknownDurationCount, totals.legacyCount};
}

}  // namespace pellumar::storage
