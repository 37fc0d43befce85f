#pragma once

namespace pellumar {

// The four headline figures of the shareable usage card. None is ever negative: a negative figure
// given to the constructor is stored as 0.
class ShareCardSummary {
 public:
  ShareCardSummary(int totalWordCount, int weightedWordsPerMinute, int currentStreakDays, int distinctApplicationCount)
      : totalWordCount_(atLeastZero(totalWordCount)),
        weightedWordsPerMinute_(atLeastZero(weightedWordsPerMinute)),
        currentStreakDays_(atLeastZero(currentStreakDays)),
        distinctApplicationCount_(atLeastZero(distinctApplicationCount)) {}

  int totalWordCount() const { return totalWordCount_; }
  int weightedWordsPerMinute() const { return weightedWordsPerMinute_; }
  int currentStreakDays() const { return currentStreakDays_; }
  int distinctApplicationCount() const { return distinctApplicationCount_; }

  friend bool operator==(const ShareCardSummary&, const ShareCardSummary&) = default;

 private:
  static int atLeastZero(int value) { return value < 0 ? 0 : value; }

  int totalWordCount_;
  int weightedWordsPerMinute_;
  int currentStreakDays_;
  int distinctApplicationCount_;
};

}  // namespace pellumar
