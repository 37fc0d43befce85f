/*
 * Turns a word count and a length in seconds into a speed, with 0 for unusable input.
 */
#include "pellumar/storage/history/DictationMetrics.h"

#include <cmath>

namespace pellumar::storage::DictationMetrics {

double wordsPerMinute(qint64 wordCount, double durationSeconds) {
  if (wordCount < 0) return 0;
  if (!std::isfinite(durationSeconds) || durationSeconds <= 0) return 0;
  // 150 words in 90 seconds: 150 / 1.5 = 100.
  return static_cast<double>(wordCount) / (durationSeconds / 60.0);
}

}  // namespace pellumar::storage::DictationMetrics
