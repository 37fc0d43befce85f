/*
 * Turns blocking calls on the dictation store into queued ones with an answer. Most methods only
 * pack their arguments by value into a closure and pass it with the answer to `run`, because the
 * work starts after the method may have returned. The archive export goes to the access directly,
 * since its error type has to be turned into a `HistoryFailure` first.
 */
#include "screens/audiohistory/QueuedAudioArchiveVault.h"

#include "screens/history/QueuedStoreWork.h"

#include "pellumar/storage/audioexport/AudioArchiveExporter.h"

namespace pellumar::app {

// The exporter pulls what it needs through two callbacks, one giving a recording's audio by its id
// and one giving a text by its dictation's id. Both hold references to this function's arguments,
// so they are valid only until it returns.
Status<storage::AudioArchiveExportFailure> exportThroughStore(storage::DictationVault& vault,
                                                              const AudioArchiveVault::Recordings& records,
                                                              const storage::AudioArchiveExportOptions& options,
                                                              const AudioArchiveVault::Transcripts& transcripts,
                                                              const QString& destination) {
  return storage::AudioArchiveExporter::exportArchive(
      records, options, destination,
      [&vault](const QUuid& id) { return storage::AudioArchiveExporter::openedOrNothing(vault.archiveAudioData(id)); },
      [&transcripts](const QUuid& dictationID) -> std::optional<QString> {
        // A dictation with no entry yields nothing rather than an empty string, so the exporter
        // can tell a missing text from an empty one.
        const auto found = transcripts.find(dictationID);
        if (found == transcripts.end()) return std::nullopt;
        return found->second;
      });
}

// This template is defined here and not in the header, which works because its callers are all in
// this file. `T` is deduced from the answer, so the answer's type and the result of `work` have to
// agree.
template <class T, class Work>
void QueuedAudioArchiveVault::run(HistoryAnswer<T> answer, Work work) {
  runOnStore(access_, std::move(answer), std::move(work));
}

// The answer receives a plain pointer to this object and no ownership; whoever keeps it must not
// use it after this object is destroyed.
void QueuedAudioArchiveVault::provide(HistoryAnswer<AudioArchiveVault*> answer) {
  provideOnceOpen<AudioArchiveVault>(access_, this, std::move(answer));
}

void QueuedAudioArchiveVault::audioArchiveRecent(qint64 limit, HistoryAnswer<Recordings> answer) {
  run(std::move(answer), [limit](storage::DictationVault& vault) { return vault.audioArchiveRecent(limit); });
}

void QueuedAudioArchiveVault::audioArchiveTotalSize(HistoryAnswer<qint64> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.audioArchiveTotalSize(); });
}

void QueuedAudioArchiveVault::audioArchiveCount(HistoryAnswer<qint64> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.audioArchiveCount(); });
}

void QueuedAudioArchiveVault::archiveAudioData(QUuid id, HistoryAnswer<QByteArray> answer) {
  run(std::move(answer), [id](storage::DictationVault& vault) { return vault.archiveAudioData(id); });
}

void QueuedAudioArchiveVault::revealableArchivePath(QUuid id, HistoryAnswer<QString> answer) {
  run(std::move(answer), [id](storage::DictationVault& vault) { return vault.revealableArchivePath(id); });
}

void QueuedAudioArchiveVault::deleteAudioArchive(QUuid id, HistoryAnswer<Done> answer) {
  run(std::move(answer), [id](storage::DictationVault& vault) { return vault.deleteAudioArchive(id); });
}

void QueuedAudioArchiveVault::deleteAllAudioArchives(HistoryAnswer<int> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteAllAudioArchives(); });
}

void QueuedAudioArchiveVault::purgeAudioArchive(QDateTime olderThan, HistoryAnswer<int> answer) {
  // The cutoff is captured by value and was fixed by the caller, so time spent waiting in the
  // queue does not move it.
  run(std::move(answer), [olderThan](storage::DictationVault& vault) { return vault.purgeAudioArchive(olderThan); });
}

void QueuedAudioArchiveVault::enforceAudioArchiveSizeBudget(qint64 budgetBytes, HistoryAnswer<int> answer) {
  run(std::move(answer),
      [budgetBytes](storage::DictationVault& vault) { return vault.enforceAudioArchiveSizeBudget(budgetBytes); });
}

void QueuedAudioArchiveVault::record(QUuid dictationID, HistoryAnswer<std::optional<storage::DictationRecord>> answer) {
  run(std::move(answer), [dictationID](storage::DictationVault& vault) { return vault.record(dictationID); });
}

void QueuedAudioArchiveVault::exportArchive(Recordings records, storage::AudioArchiveExportOptions options,
                                            Transcripts transcripts, QString destination, HistoryAnswer<Done> answer) {
  // The lists are moved into the closure, which then owns them while it waits in the queue;
  // `exportThroughStore` takes them by reference from there.
  access_.onStore(
      [records = std::move(records), options, transcripts = std::move(transcripts),
       destination = std::move(destination)](DictationHistoryAccess::OpenedStore opened) -> Expected<Done, HistoryFailure> {
        // A store that did not open is answered as a failure here, before `opened` is
        // dereferenced.
        if (!opened) return unexpected(HistoryFailure::of(opened.error()));
        // The first star takes the value out of the `Expected`, the second reaches the vault it
        // points to.
        auto exported = exportThroughStore(**opened, records, options, transcripts, destination);
        // The exporter's error is reduced to its description, the form in which the screens report
        // it.
        if (!exported) return unexpected(HistoryFailure{storage::describe(exported.error())});
        return Done{};
      },
      std::move(answer));
}

}  // namespace pellumar::app
