#pragma once

#include <QDateTime>
#include <optional>

#include "pellumar/storage/insights/InsightFigures.h"
#include "pellumar/storage/insights/InsightsRange.h"

namespace pellumar::storage {

// The figures of any span of dictations (a day, a chart bar, the window, an earlier period),
// derived from its raw sums. Nothing is rounded: that is for the screens. A figure that cannot be
// formed is absent rather than zero.
struct InsightsTotals {
  InsightTotals totals;

  // The typing speed dictation is measured against, in words per minute.
  static constexpr double typingWordsPerMinute = 40;

  qint64 sessions() const { return totals.count; }
  qint64 words() const { return totals.words; }
  // The known durations, in seconds.
  double seconds() const { return totals.duration; }
  qint64 timedWords() const { return totals.timedWords; }
  qint64 unknownDurationCount() const { return totals.unknownDurationCount; }
  // Dictations recorded before fixes were counted.
  qint64 uncountedFixDictations() const { return totals.legacyCount; }
  // Absent as soon as one dictation's fixes were not counted.
  std::optional<qint64> fixes() const;
  // Over the timed dictations only.
  std::optional<double> wordsPerMinute() const;
  // Over the dictations whose fixes were counted only.
  std::optional<double> fixesPer100Words() const;
  // Typing the timed words at `typingWordsPerMinute` less the time spent dictating them; never
  // below 0.
  std::optional<double> secondsSaved() const;
  // The chart's value: minutes are absent when any duration is unknown, fixes when any
  // dictation's fixes were not counted.
  std::optional<double> value(InsightsMetric metric) const;

  void add(const DictationInsightEvent& event) { totals.add(event); }
  InsightsTotals& operator+=(const InsightsTotals& other);
  friend bool operator==(const InsightsTotals&, const InsightsTotals&) = default;
};

// One bar of the usage chart: a run of whole days.
struct InsightsBucket {
  // The start of the first day, which is also the id.
  QDateTime start;
  // The start of the last day (not the instant after it).
  QDateTime end;
  InsightsTotals totals;
  // The store holds complete usage data from the bar's first day on, and some of the bar has passed.
  bool hasCompleteCoverage = false;

  const QDateTime& id() const { return start; }
  std::optional<double> value(InsightsMetric metric) const { return totals.value(metric); }
  friend bool operator==(const InsightsBucket&, const InsightsBucket&) = default;
};

}  // namespace pellumar::storage
