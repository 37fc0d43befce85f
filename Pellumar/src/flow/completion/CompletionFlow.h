#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/completion/CompletionFlowHooks.h"
#include "flow/completion/DictationCompletionSink.h"
#include "flow/completion/DictationIdleReset.h"
#include "flow/completion/DictationInsertionStep.h"
#include "flow/completion/HistoryBookkeeping.h"
#include "flow/completion/ReviewConfirmation.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/audio/SpeechCompletionDecision.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Ends every dictation: formats the transcript when the caller has not, decides whether speech
// was heard, records the model's timing, keeps or removes the history record and the recording,
// updates the last dictation, hands a first-run test to onboarding, and then puts the text up for
// review, inserts it, or ends in a no-speech error. Whether a record will be kept empty is known
// before anything is stored, so an empty dictation never gets a bookkeeping of its own.
class CompletionFlow final : public QObject, public DictationCompletionSink {
  Q_OBJECT

 public:
  // A recording whose loudest moment reached this level had sound in it.
  static constexpr double audibleSessionPeak = 0.08;

  struct Services {
    AppState& state;
    DictationHistoryAccess& history;
    DictationInsertionStep& insertion;
    HistoryBookkeeping& bookkeeping;
    ReviewConfirmation& review;
    DictationIdleReset& idleReset;
    DictationClock& clock;
    // The running identity's store: history switches, the review setting, the model timings.
    SettingsStore& defaults;
  };

  // Failures of decoding are another flow's: the failure path keeps the recording for a retry.
  using FailureHandler = std::function<void(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                            std::optional<QUuid> historyID)>;

  CompletionFlow(Services services, CompletionFlowHooks hooks, QObject* parent = nullptr);
  ~CompletionFlow() override;

  void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

  void complete(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                std::optional<QUuid> historyID, std::optional<QString> insertionText, bool hasPriorInsertion,
                ActiveDictationBehavior behavior, std::function<void()> delivered) override;
  void handleTranscriptionFailure(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                  std::optional<QUuid> historyID) override;

  // The body of complete(); `done` runs when the completion (and an insertion it started) ended.
  void completeNow(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                   std::optional<QUuid> historyID, std::optional<QString> insertionText, bool hasPriorInsertion,
                   ActiveDictationBehavior behavior, std::function<void()> done = {});

  // How long a success stays on screen.
  double successResetDelay() const;

 private:
  struct Run;

  void decide(std::shared_ptr<Run> run);
  void endWithoutSound(std::shared_ptr<Run> run);
  void keep(std::shared_ptr<Run> run);
  void deliver(std::shared_ptr<Run> run);
  void endOnboardingTest(std::shared_ptr<Run> run);
  void endEmpty(std::shared_ptr<Run> run);
  void finish(const std::shared_ptr<Run>& run);

  bool historyEnabled() const;
  bool retainsFailedAudio() const;
  void afterStoring(const std::shared_ptr<Run>& run, const QUuid& id, const Status<storage::VaultError>& stored,
                    const std::function<void()>& next);
  // Runs one store operation on the store's queue, opening it when needed; a failure is logged.
  // `then` runs on the main thread afterwards.
  void writeHistory(std::function<Status<storage::VaultError>(storage::DictationVault&)> operation,
                    std::function<void()> then, bool logsFailure = true);

  Services services_;
  CompletionFlowHooks hooks_;
  RequiredHook<void(QString message, DictationRecorder::RecordedAudio recordedAudio, std::optional<QUuid> historyID)>
      failureHandler_{"CompletionFlow.failureHandler"};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
