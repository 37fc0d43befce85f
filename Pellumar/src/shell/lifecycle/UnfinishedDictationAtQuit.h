#pragma once

#include <QDateTime>
#include <QSet>
#include <QUuid>
#include <optional>

#include "flow/dictation/recording/DictationRecorder.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// What a quit finds of a dictation that has not ended.
struct UnfinishedDictationAtQuit {
  // The record of the dictation being recorded, and what the recorder's stop returned.
  std::optional<QUuid> recordingHistoryID;
  std::optional<DictationRecorder::RecordedAudio> recorded;
  // The record of a dictation being transcribed.
  std::optional<QUuid> transcribingHistoryID;

  bool historyEnabled = true;
  bool retainsFailedAudio = true;
  // Records that must not outlive their dictation.
  QSet<QUuid> nonPersistentHistoryIDs;
};

// Closes the records at quit. A recording with a persistent record fails with the interruption
// message (its audio kept as recovery audio when failed audio is retained); a non-persistent one,
// or any with history off, is discarded with its audio; a recording without a record has its file
// deleted. A record being transcribed is discarded only when it must not persist, otherwise the
// next launch's recovery closes it. Without an open store the records are left alone. History
// errors are logged; the quit goes on.
void closeUnfinishedDictationAtQuit(storage::DictationVault* vault, const UnfinishedDictationAtQuit& unfinished,
                                    const QDateTime& now);

}  // namespace pellumar::app
