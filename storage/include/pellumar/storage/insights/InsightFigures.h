#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/insights/DictationInsightEvent.h"

namespace pellumar::storage {

// The running sums every usage figure starts from. A duration counts only when it is finite and
// above 0; corrections count only for events recorded under the current counting rules
// (version 1 or later, no negative count), the rest are legacy events.
struct InsightTotals {
  qint64 count = 0;
  qint64 words = 0;
  double duration = 0;
  qint64 timedWords = 0;
  qint64 corrections = 0;
  qint64 countedFixWords = 0;
  qint64 legacyCount = 0;
  qint64 unknownDurationCount = 0;

  void add(const DictationInsightEvent& event);
  // Timed words per minute; nothing without a known duration.
  std::optional<double> wordsPerMinute() const;
  // The corrections; nothing when a legacy event is among them.
  std::optional<qint64> countedCorrections() const;
  friend bool operator==(const InsightTotals&, const InsightTotals&) = default;
};

// One application's dictations while a snapshot is worked out. Its name is the smallest non-blank
// name seen (by the order of names in insight lists), so it does not depend on the events' order.
struct InsightApplicationTotals {
  qint64 count = 0;
  qint64 words = 0;
  std::optional<QString> name;

  void add(const DictationInsightEvent& event);
};

// The order of names in insight lists: plain Unicode order of the canonically composed text,
// case-sensitive and the same in every locale.
bool insightNameLess(const QString& left, const QString& right);

struct CategoryInsight {
  DictationCategory category = DictationCategory::other;
  qint64 dictationCount = 0;
  qint64 wordCount = 0;
  double durationSeconds = 0;
  DictationCategory id() const { return category; }
  friend bool operator==(const CategoryInsight&, const CategoryInsight&) = default;
};

struct ApplicationInsight {
  // Empty for dictations that went to no known application.
  QString bundleIdentifier;
  QString displayName;
  qint64 dictationCount = 0;
  qint64 wordCount = 0;
  const QString& id() const { return bundleIdentifier; }
  friend bool operator==(const ApplicationInsight&, const ApplicationInsight&) = default;
};

struct DailyActivityInsight {
  // The start of the day.
  QDateTime date;
  qint64 dictationCount = 0;
  qint64 wordCount = 0;
  double durationSeconds = 0;
  std::optional<qint64> correctionCount;
  std::optional<double> wordsPerMinute;
  bool hasCompleteCoverage = false;
  const QDateTime& id() const { return date; }
  friend bool operator==(const DailyActivityInsight&, const DailyActivityInsight&) = default;
};

struct InsightsPeriodMetrics {
  qint64 dictationCount = 0;
  qint64 totalWordCount = 0;
  double totalDurationSeconds = 0;
  std::optional<double> weightedWordsPerMinute;
  std::optional<qint64> correctionCount;
  qint64 unknownDurationCount = 0;
  qint64 legacyMetricsCount = 0;

  static InsightsPeriodMetrics from(const InsightTotals& totals);
  friend bool operator==(const InsightsPeriodMetrics&, const InsightsPeriodMetrics&) = default;
};

}  // namespace pellumar::storage
