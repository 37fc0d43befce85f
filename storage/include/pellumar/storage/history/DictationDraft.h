#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::storage {

// What the application hands the store when a dictation starts; it becomes a new row.
struct DictationDraft {
  QUuid id;
  QDateTime startedAt;
  QString language;
  QString modelID;
  std::optional<QString> targetBundleID;
  std::optional<QString> targetAppName;
  DictationCategory category = DictationCategory::other;
  // Where the recording is written: the store's recovery location for `id`.
  QString recoveryAudioPath;
};

}  // namespace pellumar::storage
