#include "flow/recovery/TranscriptionFailureHandler.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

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
  const Unsettled failure{id, message, storage::HistoryPreferences(services_.defaults).retainsFailedAudio(),
                          QDateTime::currentDateTimeUtc()};
  services_.history.onStore([failure](DictationHistoryAccess::OpenedStore vault) { return markFailed(vault, failure); },
                            [self, failure, then = std::move(then)](Marked marked) {
                              if (self && marked == Marked::done) self->hooks_.scheduleRecoveryExpiry();
                              if (self && marked == Marked::retry) self->keepForLater(failure);
                              then();
                            });
}

TranscriptionFailureHandler::Marked TranscriptionFailureHandler::markFailed(DictationHistoryAccess::OpenedStore vault,
                                                                           const Unsettled& failure) {
  // When the store cannot take the failure, the recording is the only copy of what was said: it
  // stays where the record points until a later try (or the next launch) closes the record.
  if (!vault) {
    logHistoryFailure(vault.error());
    return Marked::retry;
  }
  auto marked = (*vault)->markFailed(failure.id, failure.message, failure.retains, failure.failedAt);
  if (!marked) {
    logHistoryFailure(marked.error());
    // A record that is gone (the history was erased meanwhile) or refused leaves nothing to try again.
    const auto* own = std::get_if<storage::DictationVaultError>(&marked.error());
    return own && own->kind != storage::DictationVaultError::Kind::database ? Marked::gone : Marked::retry;
  }
  // The store sealed the recording as recovery audio, or deleted it.
  return Marked::done;
}

void TranscriptionFailureHandler::keepForLater(Unsettled failure) {
  unsettled_.push_back(std::move(failure));
  scheduleSettling();
}

void TranscriptionFailureHandler::scheduleSettling() {
  if (settleTimer_ || unsettled_.empty()) return;
  const double interval = std::min(std::pow(2.0, std::min(settleAttempts_ + 1, 16)), longestSettleBackoff);
  QPointer<TranscriptionFailureHandler> self(this);
  // The firing hands over to a task of its own: the timer is replaced there, which must not be
  // destroyed while it is still delivering.
  settleTimer_ = services_.clock.schedule(interval, [self] {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self) self->settleLater();
        },
        Qt::QueuedConnection);
  });
}

void TranscriptionFailureHandler::settleLater() {
  settleTimer_.reset();
  ++settleAttempts_;
  QPointer<TranscriptionFailureHandler> self(this);
  services_.history.onStore(
      [failures = std::exchange(unsettled_, {})](DictationHistoryAccess::OpenedStore vault) {
        std::vector<std::pair<Unsettled, Marked>> outcomes;
        for (const Unsettled& failure : failures) outcomes.emplace_back(failure, markFailed(vault, failure));
        return outcomes;
      },
      [self](std::vector<std::pair<Unsettled, Marked>> outcomes) {
        if (!self) return;
        bool settled = false;
        for (auto& [failure, marked] : outcomes) {
          if (marked == Marked::done) settled = true;
          if (marked == Marked::retry) self->unsettled_.push_back(std::move(failure));
        }
        if (settled) {
          self->hooks_.scheduleRecoveryExpiry();
          // The History screen shows the record failed, with its recording to retry.
          self->hooks_.dictationDataChanged();
        }
        if (self->unsettled_.empty()) {
          self->settleAttempts_ = 0;
          return;
        }
        self->scheduleSettling();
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

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_TranscriptionFailureHandler.cpp"
