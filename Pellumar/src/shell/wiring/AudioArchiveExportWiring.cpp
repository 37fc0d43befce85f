// The audio history's export, as the application runs it over its history store.
#include "screens/audiohistory/QueuedAudioArchiveVault.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

// Exports the given recordings against the history store by handing `onStore` two steps: the first
// works on the opened store, and the second passes its result on to `answer`. That result is empty
// on success and otherwise describes why the store did not open or the export failed.
void PellumarApplication::exportAudioArchive(std::vector<storage::AudioArchiveRecord> records,
                                             storage::AudioArchiveExportOptions options, QString destination,
                                             std::function<void(std::optional<QString>)> answer) {
  history_->onStore(
      [records = std::move(records), options, destination = std::move(destination)](
          const DictationHistoryAccess::OpenedStore& opened) -> std::optional<QString> {
        if (!opened) return storage::describe(opened.error());
        storage::DictationVault& vault = **opened;
        // The transcripts are read before the export starts, and only when asked for.
        AudioArchiveVault::Transcripts transcripts;
        if (options.includeTranscripts) {
          for (const auto& record : records) {
            auto dictation = vault.record(record.dictationID);
            // Three checks in turn: the lookup succeeded, it found a dictation, and that dictation
            // has a final transcript. A recording that fails one of them gets no entry, and the
            // export still goes ahead.
            if (dictation && *dictation && (*dictation)->finalTranscript)
              transcripts[record.dictationID] = *(*dictation)->finalTranscript;
          }
        }
        auto exported = exportThroughStore(vault, records, options, transcripts, destination);
        if (!exported) return storage::describe(exported.error());
        return std::nullopt;
      },
      [answer = std::move(answer)](std::optional<QString> failure) { answer(failure); });
}

}  // namespace pellumar::app
