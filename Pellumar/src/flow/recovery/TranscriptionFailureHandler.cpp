#include "flow/recovery/TranscriptionFailureHandler.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"
#include <QMetaObject>
#include <QPointer>

#include "pellumar/core/engine/WhisperTranscriptionError.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {

Q_LOGGING_CATEGORY(failureLog, PELLUMAR_LOG_SUBSYSTEM ".Recovery")

void logHistoryFailure(const storage::VaultError& error) {
  qCWarning(failureLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(error)));
}

void deleteRecording(const DictationRecorder::RecordedAudio& recorded) {
  if (!recorded.path.isEmpty()) QFile::remove(recorded.path);
}

}  // namespace

TranscriptionFailureHandler::TranscriptionFailureHandler(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

bool TranscriptionFailureHandler::isNoSpeechFailure(const QString& message) {
  return message == description(WhisperTranscriptionError::noSpeech);
}

void TranscriptionFailureHandler::handleTranscriptionFailure(QString message,
                                                             DictationRecorder::RecordedAudio recordedAudio,
                                                             std::optional<QUuid> historyID) {
  QPointer<TranscriptionFailureHandler> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, message = std::move(message), recordedAudio = std::move(recordedAudio), historyID] {
        if (self) self->handleTranscriptionFailureNow(message, recordedAudio, historyID);
      },
      Qt::QueuedConnection);
}

void TranscriptionFailureHandler::handleTranscriptionFailureNow(const QString& message,
                                                                const DictationRecorder::RecordedAudio& recordedAudio,
                                                                const std::optional<QUuid>& historyID,
                                                                std::optional<double> peakLevel,
                                                                std::function<void()> done) {
  services_.records.transcribingHistoryID.reset();
  hooks_.resetActiveDictationBehavior();
  QPointer<TranscriptionFailureHandler> self(this);
  settleHistory(message, recordedAudio, historyID, [self, message, peakLevel, done = std::move(done)] {
    if (self) self->finish(message, peakLevel);
    if (done) done();
  });
}

void TranscriptionFailureHandler::settleHistory(const QString& message,
                                                const DictationRecorder::RecordedAudio& recordedAudio,
                                                const std::optional<QUuid>& historyID, std::function<void()> then) {
  if (!historyID) {
    deleteRecording(recordedAudio);
    then();
    return;
  }
  const QUuid id = *historyID;
  const bool wasNonPersistent = services_.records.takeNonPersistent(id);
  const bool persists = !wasNonPersistent && storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
  QPointer<TranscriptionFailureHandler> self(this);

  if (!persists) {
    services_.history.onStore(
        [recordedAudio, id](DictationHistoryAccess::OpenedStore vault) {
          if (!vault) {
            logHistoryFailure(vault.error());
          } else if (auto discarded = (*vault)->discard(id); !discarded) {
            logHistoryFailure(discarded.error());
          }
          deleteRecording(recordedAudio);
          return Done{};
        },
        [then = std::move(then)](Done) { then(); });
    return;
  }

  // Keeping the audio seals the whole recording on the store's queue.
  const bool retains = storage::HistoryPreferences(services_.defaults).retainsFailedAudio();
  services_.history.onStore(
      [message, id, retains, now = QDateTime::currentDateTimeUtc()](DictationHistoryAccess::OpenedStore vault) {
        // When the store cannot take the failure, the recording is the only copy of what was said:
        // it stays where the record points, and the next launch closes the record and keeps it.
        if (!vault) {
          logHistoryFailure(vault.error());
          return false;
        }
        if (auto marked = (*vault)->markFailed(id, message, retains, now); !marked) {
          logHistoryFailure(marked.error());
          return false;
        }
        return true;
      },
      [self, then = std::move(then)](bool marked) {
        // The store sealed the recording as recovery audio, or deleted it.
        if (self && marked) self->hooks_.scheduleRecoveryExpiry();
        then();
      });
}

void TranscriptionFailureHandler::finish(const QString& message, std::optional<double> peakLevel) {
  hooks_.dictationDataChanged();
  const bool noSpeech = isNoSpeechFailure(message);
  const double peak = peakLevel.value_or(services_.state.audioLevel().sessionPeak());
  if (noSpeech && peak < quietPeakLevel) {
    hooks_.setLastQuietDevice(hooks_.recordingDeviceName().value_or(tr("your microphone")));
  }
  hooks_.showError(message, noSpeech);
}

}  // namespace pellumar::app
