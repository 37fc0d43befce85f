#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <vector>

namespace pellumar::app {

// The four headline figures of the usage card. None is ever negative: a negative argument is
// kept as 0, so the card never has to ask.
struct ShareCardSummary {
  qint64 totalWordCount = 0;
  qint64 weightedWordsPerMinute = 0;
  qint64 currentStreakDays = 0;
  qint64 distinctApplicationCount = 0;

  ShareCardSummary() = default;
  ShareCardSummary(qint64 totalWordCount, qint64 weightedWordsPerMinute, qint64 currentStreakDays,
                   qint64 distinctApplicationCount)
      : totalWordCount(std::max<qint64>(0, totalWordCount)),
        weightedWordsPerMinute(std::max<qint64>(0, weightedWordsPerMinute)),
        currentStreakDays(std::max<qint64>(0, currentStreakDays)),
        distinctApplicationCount(std::max<qint64>(0, distinctApplicationCount)) {}

  friend bool operator==(const ShareCardSummary&, const ShareCardSummary&) = default;
};

// One application on the card; its bundle identifier is its identity and finds its icon.
struct ShareCardApp {
  QString bundleIdentifier;
  QString name;
  qint64 words = 0;

  const QString& id() const { return bundleIdentifier; }
  friend bool operator==(const ShareCardApp&, const ShareCardApp&) = default;
};

// One period of the activity chart; an absent count is a period with no figure (a gap).
struct ShareCardActivity {
  QDateTime start;
  QDateTime end;
  std::optional<qint64> words;

  friend bool operator==(const ShareCardActivity&, const ShareCardActivity&) = default;
};

// The periods of the shared range, oldest first.
struct ShareCardChartData {
  enum class Interval { day, week, month };

  std::vector<ShareCardActivity> points;
  Interval interval = Interval::day;
  bool hasCompleteCoverage = false;

  friend bool operator==(const ShareCardChartData&, const ShareCardChartData&) = default;
};

// Everything on the card beside the headline figures.
struct ShareCardDetails {
  QString rangeTitle;
  std::optional<QString> dateSpan;
  qint64 longestStreakDays = 0;
  qint64 dictationCount = 0;
  // Whether the summary's speed is a measured figure; when false it is 0 and the card shows "—".
  bool wordsPerMinuteAvailable = false;
  std::optional<qint64> wordsChangePercent;
  std::optional<QString> comparisonLabel;
  // At most five, most words first.
  std::vector<ShareCardApp> topApps;
  ShareCardChartData chart;

  friend bool operator==(const ShareCardDetails&, const ShareCardDetails&) = default;
};

}  // namespace pellumar::app
