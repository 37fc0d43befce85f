// The operations of the audio history that remove, reveal, save and export recordings. Each
// reaches the store through the provider and reports a failure through `errorMessage`;
// deletions always end with a load.
#include <QCoreApplication>
#include <QFileInfo>
#include <limits>

#include "screens/audiohistory/AudioHistoryTexts.h"
#include "screens/audiohistory/AudioHistoryViewModel.h"
#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/platform/desktop/FileManager.h"

namespace pellumar::app {

// Only playback of this very recording is stopped; another one keeps playing. The closures capture
// the id by value because the answer comes after `record` may be gone. A failure, including one to
// reach the store, ends in `reloadKeepingError()` rather than `refreshNow()`, so that the reported
// message is kept.
void AudioHistoryViewModel::deleteRecording(const storage::AudioArchiveRecord& record) {
  if (playingRecordID_ == record.id) stopPlayback();
  withVault(
      [this, id = record.id](AudioArchiveVault& vault) {
        vault.deleteAudioArchive(id, guarded([this, id](Expected<Done, HistoryFailure> deleted) {
          if (!deleted) {
            report(deleted.error());
            return reloadKeepingError();
          }
          // The set is changed as a copy and handed back whole, so the other selected recordings
          // stay selected.
          QSet<QUuid> selection = selection_;
          selection.remove(id);
          setSelection(std::move(selection));
          setStatusMessage(AudioHistoryTexts::text("Recording deleted."));
          setErrorMessage(std::nullopt);
          refreshNow();
        }));
      },
      [this] { reloadKeepingError(); });
}

// The targets are gathered from `records_`, so a selected id that is no longer listed is ignored.
// The list is fixed here: a selection changed while the deletions run does not alter what is
// deleted. With nothing to delete, playback is left alone.
void AudioHistoryViewModel::deleteSelected() {
  Recordings targets;
  for (const auto& record : records_)
    if (selection_.contains(record.id)) targets.push_back(record);
  if (targets.empty()) return;
  stopPlayback();
  // The lambda is `mutable` so that the captured list can be moved on; in a const closure
  // `std::move` would copy it.
  withVault([this, targets = std::move(targets)](AudioArchiveVault& vault) mutable { deleteSelectedFrom(vault, std::move(targets), 0); },
            [this] { reloadKeepingError(); });
}

// Deletes one recording per step, and the answer to one deletion starts the next. With three
// targets, `next` runs 0, 1, 2 and the call with 3 clears the selection and reports three deleted.
// If the second deletion fails, the first is already gone, the third is never tried and the
// success message is not set.
void AudioHistoryViewModel::deleteSelectedFrom(AudioArchiveVault& vault, Recordings targets, std::size_t next) {
  if (next == targets.size()) {
    setSelection({});
    setStatusMessage(AudioHistoryTexts::deletedMessage(static_cast<qint64>(targets.size())));
    setErrorMessage(std::nullopt);
    return refreshNow();
  }
  // The id is copied out first because `targets` is moved into the closure within the same call,
  // and the order in which arguments are evaluated is not fixed.
  const QUuid id = targets[next].id;
  vault.deleteAudioArchive(id, guarded([this, &vault, targets = std::move(targets), next](Expected<Done, HistoryFailure> deleted) mutable {
    // Those already deleted stay deleted; the load drops them from the selection.
    if (!deleted) {
      report(deleted.error());
      return reloadKeepingError();
    }
    deleteSelectedFrom(vault, std::move(targets), next + 1);
  }));
}

// The number in the message is the store's own count, which may differ from the number of
// recordings listed in `records_`.
void AudioHistoryViewModel::deleteAll() {
  stopPlayback();
  withVault(
      [this](AudioArchiveVault& vault) {
        vault.deleteAllAudioArchives(guarded([this](Expected<int, HistoryFailure> deleted) {
          if (!deleted) {
            report(deleted.error());
            return reloadKeepingError();
          }
          setSelection({});
          setStatusMessage(AudioHistoryTexts::deletedMessage(*deleted));
          setErrorMessage(std::nullopt);
          refreshNow();
        }));
      },
      [this] { reloadKeepingError(); });
}

// Takes two answers in turn: the store gives the path for the id, then the file manager shows it.
void AudioHistoryViewModel::revealInFiles(const storage::AudioArchiveRecord& record) {
  withVault([this, id = record.id](AudioArchiveVault& vault) {
    vault.revealableArchivePath(id, guarded([this](Expected<QString, HistoryFailure> path) {
      if (!path) return report(path.error());
      if (!services_.fileManager) {
        return setErrorMessage(AudioHistoryTexts::text("No file manager can be reached on this desktop."));
      }
      services_.fileManager->showItem(*path, guarded([this](std::optional<QString> failure) {
        // No failure means an empty optional, so a successful reveal also clears an earlier error.
        setErrorMessage(std::move(failure));
      }));
    }));
  });
}

// No audio is read until a location has been chosen. The record is captured by value since the
// panel answers later, and a cancelled panel leaves both messages as they were.
void AudioHistoryViewModel::saveCopy(const storage::AudioArchiveRecord& record) {
  const SaveLocationRequest request{QString(), AudioHistoryTexts::savedCopyName(record),
                                    AudioHistoryTexts::text("WAV audio (*.wav)"), QStringLiteral("wav")};
  services_.chooseSaveLocation(request, guarded([this, record](std::optional<QString> path) {
    if (!path || path->isEmpty()) return;
    writeCopy(record, *path);
  }));
}

// The work passes through three stages: the store reads the audio, `saves_` writes it in the
// background, and the last closure sets the messages. The bytes are moved into the writing
// closure, so a long recording is not copied there.
void AudioHistoryViewModel::writeCopy(const storage::AudioArchiveRecord& record, const QString& path) {
  withVault([this, id = record.id, path](AudioArchiveVault& vault) {
    vault.archiveAudioData(id, guarded([this, path](Expected<QByteArray, HistoryFailure> audio) {
      if (!audio) return report(audio.error());
      // A recording may be long: it is written on the model's own thread, not the screens'.
      saves_.run<std::optional<QString>>(
          this,
          [path, audio = std::move(*audio)]() -> std::optional<QString> {
            PELLUMAR_ASSERT_OFF_MAIN_THREAD();
            // Written whole beside the target and renamed over it: a failure leaves no partial file.
            if (auto written = writeFileAtomically(path, audio); !written) return written.error().message;
            return std::nullopt;
          },
          [this, path](std::optional<QString> failure) {
            if (failure) return setErrorMessage(AudioHistoryTexts::text("The recording could not be saved: %1").arg(*failure));
            // Only the file name is shown: a path ending in `Music/Note.wav` gives "Saved
            // Note.wav."
            setStatusMessage(AudioHistoryTexts::text("Saved %1.").arg(QFileInfo(path).fileName()));
            setErrorMessage(std::nullopt);
          });
    }));
  });
}

// `done` may be empty, so the exits call it through `finish`: nothing to export, a cancelled
// panel, a failed read, a store that cannot be reached, or the end of the export job. A new early
// return must call it too, or the caller is left waiting.
void AudioHistoryViewModel::exportRecordings(std::function<void()> done) {
  auto finish = [done] {
    if (done) done();
  };
  // Both sources of recordings, the selection and the whole archive, go through this closure, so
  // the empty check and the panel are shared.
  auto ask = [this, finish](Recordings targets) {
    if (targets.empty()) {
      setErrorMessage(AudioHistoryTexts::text("Select at least one recording to export."));
      return finish();
    }
    const SaveLocationRequest request{AudioHistoryTexts::text("Export Audio History"),
                                      AudioHistoryTexts::exportFileName(now()),
                                      AudioHistoryTexts::text("Zip archive (*.zip)"), QStringLiteral("zip")};
    services_.chooseSaveLocation(request, guarded([this, finish, targets = std::move(targets)](std::optional<QString> path) mutable {
      if (!path || path->isEmpty()) return finish();
      exportNow(std::move(targets), *path, finish);
    }));
  };
  withVault(
      [this, ask, finish](AudioArchiveVault& vault) {
        // A selection takes precedence over the whole archive. If none of its ids is listed in
        // `records_`, the list is empty and the user is asked to select something; it does not
        // fall back to exporting everything.
        if (!selection_.isEmpty()) {
          Recordings targets;
          for (const auto& record : records_)
            if (selection_.contains(record.id)) targets.push_back(record);
          return ask(std::move(targets));
        }
        // The largest `qint64` serves as "no limit". The store is asked instead of `records_`,
        // which need not hold the whole archive.
        vault.audioArchiveRecent(std::numeric_limits<qint64>::max(),
                                 guarded([this, ask, finish](Expected<Recordings, HistoryFailure> all) {
                                   if (!all) {
                                     report(all.error());
                                     return finish();
                                   }
                                   ask(std::move(*all));
                                 }));
      },
      finish);
}

// The state one export carries between its asynchronous steps. Each pending callback holds the
// shared pointer, so the job lives until the last of them is gone. `next` is the index of the
// target whose text is read next.
struct AudioHistoryViewModel::ExportJob {
  Recordings targets;
  QString destination;
  storage::AudioArchiveExportOptions options;
  AudioArchiveVault::Transcripts texts;
  std::size_t next = 0;
  std::function<void()> done;
  void finish() const {
    if (done) done();
  }
};

// The transcript option is copied here, after the location was chosen; switching it later does not
// affect an export under way.
void AudioHistoryViewModel::exportNow(Recordings targets, QString destination, std::function<void()> done) {
  auto job = std::make_shared<ExportJob>(
      ExportJob{std::move(targets), std::move(destination), {includeTranscriptsInExport_}, {}, 0, std::move(done)});
  withVault([this, job](AudioArchiveVault& vault) { continueExport(vault, job); }, [job] { job->finish(); });
}

// Calls itself from each answer until `next` reaches the end of the targets. With two targets and
// transcripts on, it reads at 0 and 1, and the call with 2 writes the archive. With transcripts
// off, the first call writes at once with no texts.
void AudioHistoryViewModel::continueExport(AudioArchiveVault& vault, std::shared_ptr<ExportJob> job) {
  // The texts are read first, one by one; a record that cannot be read ends the export before
  // anything is written. A deleted dictation simply has no text.
  if (job->options.includeTranscripts && job->next < job->targets.size()) {
    const QUuid dictationID = job->targets[job->next].dictationID;
    return vault.record(dictationID, guarded([this, &vault, job, dictationID](
                                                 Expected<std::optional<storage::DictationRecord>, HistoryFailure> found) {
      if (!found) {
        report(found.error());
        return job->finish();
      }
      // A dictation without a final transcript gets no entry, which the exporter can tell from an
      // empty text.
      if (*found && (*found)->finalTranscript) job->texts[dictationID] = *(*found)->finalTranscript;
      ++job->next;
      continueExport(vault, job);
    }));
  }
  const auto count = static_cast<qint64>(job->targets.size());
  vault.exportArchive(job->targets, job->options, job->texts, job->destination,
                      guarded([this, count, job](Expected<Done, HistoryFailure> exported) {
                        if (!exported) {
                          report(exported.error());
                        } else {
                          setStatusMessage(AudioHistoryTexts::exportedMessage(count));
                          setErrorMessage(std::nullopt);
                        }
                        // Runs after success and failure alike, once the messages are set, so
                        // `done` sees the final state.
                        job->finish();
                      }));
}

}  // namespace pellumar::app
