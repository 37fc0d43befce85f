#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "shell/app/AppState.h"
#include "flow/dictation/ActiveDictationBehavior.h"
#include "flow/dictation/DictationClock.h"
#include "flow/dictation/DictationEngineHost.h"
#include "flow/dictation/DictationHistoryAccess.h"
#include "flow/dictation/DictationRecorder.h"
#include "flow/dictation/ProcessedTranscription.h"
#include "flow/recovery/HistoryRetryError.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "flow/recovery/TranscriptionFailureHandler.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

class RetryWorkspace;

// Transcribes a failed dictation's recovery audio again and stores the new transcript in the same
// history record. The checks and the preparation answer the History screens; the transcription
// and its completion then report through the phase, the overlay and the record. Nothing is
// inserted anywhere.
class HistoryRetry final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    AppState& state;
    DictationHistoryAccess& history;
    DictationEngineHost& engines;
    InFlightHistoryRecords& records;
    TranscriptionFailureHandler& failures;
    DictationClock& clock;
    // The running identity's settings store.
    SettingsStore& defaults;
  };

  // The engine's result after quick refinement, corrections and the formatting step, given the
  // retry's behaviour and the audio file.
  using ProcessResult = std::function<void(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                           const QString& audioPath, std::function<void(ProcessedTranscription)> done)>;

  struct Hooks {
    std::function<bool()> isResettingVault = [] { return false; };
    std::function<void()> cancelIdleReset = [] {};
    ProcessResult processResult = [](const TranscriptionResult& result, const ActiveDictationBehavior&, const QString&,
                                     std::function<void(ProcessedTranscription)> done) {
      done(ProcessedTranscription{result, {}, 1});
    };
    // Words of the store that bias recognition; empty when correction rules are off. Runs on the
    // store's queue, as does `recordUsage`.
    std::function<QStringList(storage::DictationVault&, CorrectionLanguageScope)> preferredVocabulary =
        [](storage::DictationVault&, CorrectionLanguageScope) { return QStringList(); };
    // The interface language, for the name of a record's language.
    std::function<std::optional<QString>()> interfaceLanguage = [] { return std::optional<QString>(); };
    std::function<void(const QString& message, bool noSpeech)> showError = [](const QString&, bool) {};
    std::function<void()> scheduleSuccessReset = [] {};
    std::function<void()> refreshBenchmarks = [] {};
    // Copies the record's recording into the audio history when that is on.
    std::function<void(const QUuid& historyID)> archiveRecordingIfEnabled = [](const QUuid&) {};
    // Counts the rule and Dictionary usage of a stored transcript; failures are the hook's own.
    std::function<void(storage::DictationVault&, const ProcessedTranscription&)> recordUsage =
        [](storage::DictationVault&, const ProcessedTranscription&) {};
    // The History, Insights and voice-profile screens reload.
    std::function<void()> refreshAfterRetry = [] {};
  };

  static inline const QString historyPausedMessage = QStringLiteral("History is paused; this retry was not saved.");
  // How many words of the store bias the retry's recognition.
  static constexpr int vocabularyLimit = 40;

  HistoryRetry(Services services, Hooks hooks, QObject* parent = nullptr);
  ~HistoryRetry() override;

  // Checks and prepares the retry, then starts its transcription; `answer` gets the refusal or
  // preparation error, or success once transcription has started. It runs on the main thread,
  // perhaps before this returns.
  void retryHistoryRecord(const storage::DictationRecord& record, std::function<void(Status<HistoryRetryError>)> answer);

  // The profile a record is retried in: its input language, in Latin script when a Hinglish
  // Whisper model of the catalogue made it, in its spoken language otherwise.
  static LanguageProfile retryProfile(const storage::DictationRecord& record);

  bool isPreparing() const { return retryInFlight_; }
  // Runs after each retry's transcription task has ended, whatever its outcome (for tests and
  // the screens that wait on it).
  void setTaskEndedHandler(std::function<void(const QUuid&)> handler) { taskEnded_ = std::move(handler); }

 private:
  struct Preparation;

  bool dictationIsUnderWay() const;
  void giveUp(const std::shared_ptr<Preparation>& preparation, HistoryRetryError error);
  void writeRecoveryAudio(const std::shared_ptr<Preparation>& preparation);
  void resolveEngine(const std::shared_ptr<Preparation>& preparation);
  void markTranscribing(const std::shared_ptr<Preparation>& preparation);
  void markTranscribingNow(const std::shared_ptr<Preparation>& preparation);
  void startTranscription(const std::shared_ptr<Preparation>& preparation, const QStringList& vocabulary);
  ActiveDictationBehavior behaviorFor(const Preparation& preparation, const QString& prompt) const;

  struct Task;
  void transcribed(const std::shared_ptr<Task>& task, Expected<TranscriptionResult, EngineFailure> outcome);
  void completeHistoryRetry(const std::shared_ptr<Task>& task, ProcessedTranscription processed);
  void storeRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed);
  void storedRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed,
                   const std::optional<QString>& failure);
  void clearedRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed,
                    const std::optional<QString>& failure);
  void fail(const std::shared_ptr<Task>& task, const QString& message);
  void endTask(const std::shared_ptr<Task>& task);

  Services services_;
  Hooks hooks_;
  bool retryInFlight_ = false;
  std::function<void(const QUuid&)> taskEnded_;
};

}  // namespace pellumar::app
