#pragma once

#include "screens/audiohistory/AudioArchiveVault.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/storage/audioexport/AudioArchiveExportError.h"

namespace pellumar::app {

// The audio history's store over the application's one history access: each call is queued behind
// the store work asked for before it and answered on the main thread. The access must outlive it.
class QueuedAudioArchiveVault final : public AudioArchiveVault {
 public:
  explicit QueuedAudioArchiveVault(DictationHistoryAccess& access) : access_(access) {}

  // Opens the store when needed and answers with this object, or why it cannot open.
  void provide(HistoryAnswer<AudioArchiveVault*> answer);

  void audioArchiveRecent(qint64 limit, HistoryAnswer<Recordings> answer) override;
  void audioArchiveTotalSize(HistoryAnswer<qint64> answer) override;
  void audioArchiveCount(HistoryAnswer<qint64> answer) override;
  void archiveAudioData(QUuid id, HistoryAnswer<QByteArray> answer) override;
  void revealableArchivePath(QUuid id, HistoryAnswer<QString> answer) override;
  void deleteAudioArchive(QUuid id, HistoryAnswer<Done> answer) override;
  void deleteAllAudioArchives(HistoryAnswer<int> answer) override;
  void purgeAudioArchive(QDateTime olderThan, HistoryAnswer<int> answer) override;
  void enforceAudioArchiveSizeBudget(qint64 budgetBytes, HistoryAnswer<int> answer) override;
  void record(QUuid dictationID, HistoryAnswer<std::optional<storage::DictationRecord>> answer) override;
  void exportArchive(Recordings records, storage::AudioArchiveExportOptions options, Transcripts transcripts,
                     QString destination, HistoryAnswer<Done> answer) override;

 private:
  // Runs `work(DictationVault&)` on the store's queue; its Expected<T, VaultError> is answered.
  template <class T, class Work>
  void run(HistoryAnswer<T> answer, Work work);

  DictationHistoryAccess& access_;
};

// Writes `records` as one zip at `destination`, each recording opened by the store, with the
// texts of `transcripts` when the options ask. On the store's queue only.
Status<storage::AudioArchiveExportFailure> exportThroughStore(storage::DictationVault& vault,
                                                              const AudioArchiveVault::Recordings& records,
                                                              const storage::AudioArchiveExportOptions& options,
                                                              const AudioArchiveVault::Transcripts& transcripts,
                                                              const QString& destination);

}  // namespace pellumar::app
