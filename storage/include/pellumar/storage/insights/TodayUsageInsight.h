#pragma once

#include <QString>
#include <optional>

namespace pellumar::storage {

// Today's usage: dictations, words, known recorded seconds and the application that got the most
// words ("Unattributed" when those went to no known application).
struct TodayUsageInsight {
  qint64 dictationCount = 0;
  qint64 wordCount = 0;
  double durationSeconds = 0;
  std::optional<QString> topApplicationName;

  static const TodayUsageInsight empty;

  bool hasActivity() const { return dictationCount > 0; }
  // The tray's usage line: "No dictations today" until a dictation, then "N words today" (plain
  // digits, the same in every language and locale: the line is fixed English).
  QString pillSummary() const;
  friend bool operator==(const TodayUsageInsight&, const TodayUsageInsight&) = default;
};

}  // namespace pellumar::storage
