#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/history/DictationStatus.h"

namespace pellumar::storage {

// One dictation as read back from the history. Only the two transcripts were sealed; they are
// absent when none is stored or they could not be opened.
struct DictationRecord {
  QUuid id;
  QDateTime startedAt;
  std::optional<QDateTime> completedAt;
  double durationSeconds = 0;
  std::optional<QString> rawTranscript;
  std::optional<QString> finalTranscript;
  qint64 wordCount = 0;
  double wordsPerMinute = 0;
  QString language;
  QString modelID;
  std::optional<QString> targetBundleID;
  std::optional<QString> targetAppName;
  DictationCategory category = DictationCategory::other;
  // `inserted` or `copiedOnly` once insertion was reported.
  std::optional<DictationStatus> insertionOutcome;
  qint64 correctionCount = 0;
  bool isPartial = false;
  DictationStatus status = DictationStatus::recording;
  // Present only when the stored path is the store's recovery location for this id.
  std::optional<QString> recoveryAudioPath;
  std::optional<QDateTime> recoveryAudioExpiresAt;
  std::optional<QString> errorMessage;
  // Which counting rules produced the counts: 0 for partial, cleared or older rows.
  qint64 metricsVersion = 0;

  // Failed and partial dictations belong to the recovery history, the rest to the standard one.
  bool belongsToRecoveryHistory() const { return status == DictationStatus::failed || isPartial; }
};

}  // namespace pellumar::storage
