#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace pellumar::storage {

// The personal records of the whole history. Each is absent while nothing qualifies.
struct InsightsRecords {
  struct Day {
    // The start of the day, as it keys the report's days.
    QDateTime date;
    qint64 words = 0;
    friend bool operator==(const Day&, const Day&) = default;
  };
  struct Dictation {
    QDateTime startedAt;
    double seconds = 0;
    qint64 words = 0;
    std::optional<QString> applicationName;
    friend bool operator==(const Dictation&, const Dictation&) = default;
  };
  struct Speed {
    QDateTime startedAt;
    double wordsPerMinute = 0;
    friend bool operator==(const Speed&, const Speed&) = default;
  };

  std::optional<Day> bestDay;
  std::optional<Dictation> longestDictation;
  // Only dictations of at least 10 seconds and 20 words count.
  std::optional<Speed> fastestDictation;
  friend bool operator==(const InsightsRecords&, const InsightsRecords&) = default;
};

// How the window's words rank against the earlier windows of the same length.
struct InsightsStanding {
  enum class Kind {
    // More words than every window back to the latest one that had at least as many, and at
    // least one window in between had words; `since` is that window's first day.
    bestSince,
    // More words than every earlier window, at least two of which had words.
    bestEver,
  };
  Kind kind = Kind::bestEver;
  QDateTime since;

  static InsightsStanding bestSinceDay(const QDateTime& day) { return {Kind::bestSince, day}; }
  static InsightsStanding bestEverStanding() { return {Kind::bestEver, {}}; }
  friend bool operator==(const InsightsStanding& a, const InsightsStanding& b) {
    return a.kind == b.kind && (a.kind == Kind::bestEver || a.since == b.since);
  }
};

}  // namespace pellumar::storage
