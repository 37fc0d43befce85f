#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::storage {

// One dictation as the usage insights count it: from a finished dictation of the history, or from
// the usage figures kept after it was removed.
struct DictationInsightEvent {
  QDateTime startedAt;
  double durationSeconds = 0;
  qint64 wordCount = 0;
  qint64 correctionCount = 0;
  std::optional<QString> targetBundleID;
  std::optional<QString> targetAppName;
  DictationCategory category = DictationCategory::other;
  qint64 metricsVersion = 0;
  friend bool operator==(const DictationInsightEvent&, const DictationInsightEvent&) = default;
};

}  // namespace pellumar::storage
