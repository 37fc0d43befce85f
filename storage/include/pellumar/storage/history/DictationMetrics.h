#pragma once

#include <QString>

namespace pellumar::storage::DictationMetrics {

// The word tokens of the text that contain at least one letter, mark or number.
qint64 wordCount(const QString& text);
// Words per minute; 0 for a negative count or a duration that is not a finite positive number.
double wordsPerMinute(qint64 wordCount, double durationSeconds);

}  // namespace pellumar::storage::DictationMetrics
