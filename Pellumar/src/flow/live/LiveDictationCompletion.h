#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

#include "flow/completion/DictationCompletionSink.h"
#include "flow/dictation/controller/ActiveDictationBehavior.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/dictation/transcript/ProcessedTranscription.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/live/LivePreviewController.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The finish of a dictation whose phrases commit on pause already typed into the target. First
// the whole recording is decoded again, and when its text can replace the typed phrases in the
// target it completes the dictation; otherwise only the audio after the last committed phrase is
// decoded and joined to the committed phrases, and just the text not yet typed is handed over for
// insertion. The live preview's session is read here and reset before the completion flow takes
// over. Main thread; continuations die with the object.
class LiveDictationCompletion final : public QObject {
 public:
  struct Services {
    LivePreviewController& live;
    DictationCompletionSink& completion;
    DictationTextTarget& target;
    TranscriptProcessing& processing;
    DictationEngineHost& engines;
    const SettingsStore& defaults;
    // The user's rules and Dictionary words over the whole recording's text and over the rest after
    // the last committed phrase, as over any finished dictation.
    TranscriptCorrections corrections;
  };

  // What the stop left: the recording, its record, the frozen behaviour and the live samples after
  // the last committed phrase.
  struct Finish {
    DictationRecorder::RecordedAudio recordedAudio;
    std::optional<QUuid> historyID;
    std::shared_ptr<ActiveDictationBehavior> behavior;
    std::optional<qint64> targetProcessIdentifier;
    std::vector<float> remainingSamples;
  };

  // At most this many remaining samples (0.1 s) are not decoded.
  static constexpr long long minimumRemainderSamples = 1600;

  explicit LiveDictationCompletion(Services services, QObject* parent = nullptr);

  // The whole path: the upgrade when an engine registry exists, else (or when it fails) the segments.
  void complete(Finish finish);

  // Decodes the samples after the last committed phrase with `engine` and completes with them.
  void completeFromSegments(std::shared_ptr<SpeechEngine> engine, Finish finish);
  // Joins the committed phrases with the processed remainder and hands the dictation on.
  void completeLiveRecording(std::optional<ProcessedTranscription> remaining, const Finish& finish,
                             const QString& modelID, bool remainderWasExpected);

  // The engine the remainder is decoded with: the live preview's, else a Whisper engine of the registry.
  std::shared_ptr<SpeechEngine> remainderEngine() const;

 private:
  void upgradeWhole(std::shared_ptr<const EngineRegistry> registry, Finish finish);
  void replaceTypedPhrases(ProcessedTranscription upgraded, Finish finish);
  void fail(const QString& message, const Finish& finish);
  QString withVoiceCommands(const QString& text, const ActiveDictationBehavior& behavior) const;

  Services services_;
};

}  // namespace pellumar::app
