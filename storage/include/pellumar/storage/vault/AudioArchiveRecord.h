#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::storage {

// One archived recording, with the data its dictation had when it was archived. It outlives its
// dictation's row.
struct AudioArchiveRecord {
  QUuid id;  // names the sealed file
  QUuid dictationID;
  QDateTime startedAt;
  double durationSeconds = 0;
  qint64 fileSize = 0;  // bytes of the sealed file
  QString audioPath;    // validated
  QString language;
  QString modelID;
  std::optional<QString> targetBundleID;
  std::optional<QString> targetAppName;
  DictationCategory category = DictationCategory::other;
};

}  // namespace pellumar::storage
