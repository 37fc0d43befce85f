#pragma once

#include <optional>

#include <QString>

namespace pellumar::app {

// Word count and speed of the last successful dictation, shown in the success message.
struct InsertionSummary {
  int wordCount = 0;
  int wordsPerMinute = 1;  // never below 1

  // Nothing for no words or a duration that is not a finite number above 0; otherwise words × 60
  // over the duration rounded half away from zero, and at least 1.
  static std::optional<InsertionSummary> of(int words, double durationSeconds);

  friend bool operator==(const InsertionSummary&, const InsertionSummary&) = default;
};

}  // namespace pellumar::app
