#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/target/FocusedFieldSource.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "flow/recovery/HistoryRetryError.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "flow/recovery/TranscriptionFailureHandler.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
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
    // Tells which applications a record's window belongs to, for the snippets kept for them.
    FocusedFieldSource& fields;
  };

  struct Hooks {
    // Whether the History screen is erasing the store, which a retry must not write into.
    RequiredHook<bool()> isResettingVault{"HistoryRetry.isResettingVault"};
    RequiredHook<void()> cancelIdleReset{"HistoryRetry.cancelIdleReset"};
    // The engine's result after quick refinement, corrections and the formatting step, given the
    // retry's behaviour and the audio file.
    RequiredHook<void(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                      const QString& audioPath, std::function<void(ProcessedTranscription)> done)>
        processResult{"HistoryRetry.processResult"};
    // Words of the store that bias recognition; empty when correction rules are off. Runs on the
    // store's queue, as does `recordUsage`.
    RequiredHook<QStringList(storage::DictationVault&, CorrectionLanguageScope)> preferredVocabulary{
        "HistoryRetry.preferredVocabulary"};
    // The interface language, for the name of a record's language.
    RequiredHook<std::optional<QString>()> interfaceLanguage{"HistoryRetry.interfaceLanguage"};
    RequiredHook<void(const QString& message, bool noSpeech)> showError{"HistoryRetry.showError"};
    RequiredHook<void()> scheduleSuccessReset{"HistoryRetry.scheduleSuccessReset"};
    // The model manager reads again the benchmark the retry's transcription recorded.
    RequiredHook<void()> refreshBenchmarks{"HistoryRetry.refreshBenchmarks"};
    // Copies the record's recording into the audio history when that is on.
    RequiredHook<void(const QUuid& historyID)> archiveRecordingIfEnabled{"HistoryRetry.archiveRecordingIfEnabled"};
    // Counts the rule and Dictionary usage of a stored transcript; failures are the hook's own.
    RequiredHook<void(storage::DictationVault&, const ProcessedTranscription&)> recordUsage{"HistoryRetry.recordUsage"};
    // The History, Insights and voice-profile screens reload.
    RequiredHook<void()> refreshAfterRetry{"HistoryRetry.refreshAfterRetry"};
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

 signals:
  // Each retry's transcription task has ended, whatever its outcome.
  void taskEnded(const QUuid& historyID);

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
};

}  // namespace pellumar::app
