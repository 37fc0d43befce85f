/*
 * Settles what an unfinished dictation leaves behind at quit, in two independent steps: first the
 * recording, then the transcription. Both ask persists whether a record may stay, and vault
 * failures end in the log, so a failed first step does not prevent the second.
 */
#include "shell/lifecycle/UnfinishedDictationAtQuit.h"

#include <QFile>
#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(quitHistoryLog, "Termination")

namespace pellumar::app {

namespace {

void logHistoryFailure(const Status<storage::VaultError>& status) {
  if (!status) qCWarning(quitHistoryLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(status.error())));
}

// Both conditions must hold: with history off, even an id missing from the non-persistent set is
// discarded.
bool persists(const UnfinishedDictationAtQuit& unfinished, const QUuid& id) {
  return unfinished.historyEnabled && !unfinished.nonPersistentHistoryIDs.contains(id);
}

}  // namespace

void closeUnfinishedDictationAtQuit(storage::DictationVault* vault, const UnfinishedDictationAtQuit& unfinished,
                                    const QDateTime& now) {
  // This branch comes before the vault check because deleting an unowned file needs no store.
  if (!unfinished.recordingHistoryID) {
    // Nobody owns the file: it goes (a failure to delete it is of no interest at quit).
    if (unfinished.recorded && !unfinished.recorded->path.isEmpty()) QFile::remove(unfinished.recorded->path);
  } else if (vault) {
    const QUuid& id = *unfinished.recordingHistoryID;
    if (persists(unfinished, id)) {
      logHistoryFailure(
          vault->markFailed(id, storage::DictationVault::interruptionMessage, unfinished.retainsFailedAudio, now));
    } else {
      logHistoryFailure(vault->discard(id));
    }
  }
  if (unfinished.transcribingHistoryID && vault && !persists(unfinished, *unfinished.transcribingHistoryID)) {
    logHistoryFailure(vault->discard(*unfinished.transcribingHistoryID));
  }
}

}  // namespace pellumar::app
