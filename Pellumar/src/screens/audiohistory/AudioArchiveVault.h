#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <vector>

#include "screens/history/HistoryVault.h"
#include "pellumar/storage/audioexport/AudioArchiveExportOptions.h"
#include "pellumar/storage/history/DictationRecord.h"
#include "pellumar/storage/vault/AudioArchiveRecord.h"

namespace pellumar::app {

// The history store as the audio history reaches it: the archive of recordings, the dictation
// each came from, and the export. Every operation runs on the store's own queue and answers
// later, on the main thread.
class AudioArchiveVault {
 public:
  using Recordings = std::vector<storage::AudioArchiveRecord>;
  // Final transcripts by dictation id, read before an export starts.
  using Transcripts = std::map<QUuid, QString>;

  virtual ~AudioArchiveVault() = default;

  virtual void audioArchiveRecent(qint64 limit, HistoryAnswer<Recordings> answer) = 0;
  virtual void audioArchiveTotalSize(HistoryAnswer<qint64> answer) = 0;
  virtual void audioArchiveCount(HistoryAnswer<qint64> answer) = 0;
  // The recording's WAV bytes, opened from its sealed file in memory.
  virtual void archiveAudioData(QUuid id, HistoryAnswer<QByteArray> answer) = 0;
  virtual void revealableArchivePath(QUuid id, HistoryAnswer<QString> answer) = 0;
  virtual void deleteAudioArchive(QUuid id, HistoryAnswer<Done> answer) = 0;
  virtual void deleteAllAudioArchives(HistoryAnswer<int> answer) = 0;
  virtual void purgeAudioArchive(QDateTime olderThan, HistoryAnswer<int> answer) = 0;
  virtual void enforceAudioArchiveSizeBudget(qint64 budgetBytes, HistoryAnswer<int> answer) = 0;
  // The dictation a recording came from, or nothing when it has been deleted.
  virtual void record(QUuid dictationID, HistoryAnswer<std::optional<storage::DictationRecord>> answer) = 0;
  // Writes the recordings as one zip at `destination`, with `transcripts` when the options ask.
  virtual void exportArchive(Recordings records, storage::AudioArchiveExportOptions options, Transcripts transcripts,
                             QString destination, HistoryAnswer<Done> answer) = 0;
};

// The only way to the archive: answers, on the main thread, with the open store or why there is none.
using AudioArchiveVaultProvider = std::function<void(HistoryAnswer<AudioArchiveVault*>)>;

}  // namespace pellumar::app
