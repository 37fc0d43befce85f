#pragma once

#include <QString>

namespace pellumar::storage::DictationMetrics {

// A record's word count is DictationWordCounter::count (core), the one counter of the application.
// Words per minute; 0 for a negative count or a duration that is not a finite positive number.
double wordsPerMinute(qint64 wordCount, double durationSeconds);

}  // namespace pellumar::storage::DictationMetrics
