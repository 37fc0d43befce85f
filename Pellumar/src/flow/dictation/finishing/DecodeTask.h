#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

#include "flow/completion/DictationCompletionSink.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/dictation/transcript/LivePreviewFallback.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/longdictation/LongDictationSession.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "flow/state/HUDNotice.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Turns a stopped recording into text and hands it to the completion flow: the long dictation's
// joined pieces or a transcription of the whole file through the engine registry, the quick
// refinement and the correction rules, and, when the stop already typed the live preview's text, the upgrade of that text
// in place. A failed decode completes with the live preview's text when there is one. Main thread;
// it ends without a word when its owner is gone.
class DecodeTask {
 public:
  struct Services {
    const SettingsStore& defaults;
    DictationCompletionSink& completion;
    DictationTextTarget& target;
    TranscriptProcessing& processing;
    TranscriptCorrections corrections;
    // Tells the user, in the overlay, that the engine they chose failed and another one wrote
    // the text in its place.
    RequiredHook<void(HUDNotice notice, double seconds)> showNotice{"DecodeTask::Services.showNotice"};
  };

  struct Inputs {
    // None when the engines are not configured (or the first-run test's engine is missing).
    std::shared_ptr<const EngineRegistry> registry;
    // Shared with the stop path; the next dictation's behaviour never reaches it.
    std::shared_ptr<ActiveDictationBehavior> behavior;
    DictationRecorder::RecordedAudio recordedAudio;
    std::optional<QUuid> historyID;
    std::shared_ptr<LongDictationSession> longDictation;
    std::vector<float> longDictationTail;
    // The text the stop typed into the target before decoding; empty when it typed nothing.
    std::shared_ptr<QString> earlyInsertedText = std::make_shared<QString>();
    std::optional<qint64> targetProcessIdentifier;
    LivePreviewFallback livePreviewFallback;
    // With commit on pause, the live samples after the last committed phrase: only they are
    // decoded (with the preview's engine), and joined to the committed phrases' text; nothing
    // when the whole recording is to be decoded.
    std::optional<std::vector<float>> committedRemainder;
    // Names the fallback's model when the live preview did not record its engine.
    QString whisperModelID = QStringLiteral("unknown");
  };

  // Starts the task; everything after the first wait runs in continuations bound to `owner`.
  static void start(QObject* owner, Services services, Inputs inputs);

 private:
  DecodeTask(QObject* owner, Services services, Inputs inputs);

  void run(std::shared_ptr<DecodeTask> self);
  void transcribe(std::shared_ptr<DecodeTask> self);
  void decodeCommittedRemainder(std::shared_ptr<DecodeTask> self);
  void decoded(std::shared_ptr<DecodeTask> self, const TranscriptionResult& result);
  void corrected(std::shared_ptr<DecodeTask> self, ProcessedTranscription processed);
  void upgradeEarlyText(std::shared_ptr<DecodeTask> self, ProcessedTranscription processed);
  // The formatted text over the early one, once the formatting is back.
  void replaceEarlyText(std::shared_ptr<DecodeTask> self, ProcessedTranscription enhanced);
  // Completes the dictation with the finished text where it replaced the live text, else with
  // what stays in the target.
  void completeUpgrade(const ProcessedTranscription& enhanced, bool replaced);
  void transcriptionFailed(const QString& message);
  // The selected engine's failure, if it failed for a reason of its own on the way.
  std::optional<FailedEngine> chosenEngineFailure(const std::vector<FailedEngine>& failures) const;
  void mark(DictationPerformanceTrace::Stage stage) const;
  std::optional<ProcessedTranscription> fallbackTranscription() const;

  QPointer<QObject> owner_;
  Services services_;
  Inputs inputs_;
};

}  // namespace pellumar::app
