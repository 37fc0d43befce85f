#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "flow/completion/DictationCompletionSink.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/transcript/LivePreviewFallback.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/live/LivePreviewController.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The finish of a dictation whose phrases commit on pause already typed into the target. The
// point of committing on pauses is that the text is ready at the stop, so only the audio after the
// last committed phrase is decoded, joined to the committed phrases, and just the text not yet
// typed is handed over for insertion at once. When an engine registry exists, the whole recording
// is decoded afterwards, and its reading replaces the dictation's text in the field only while
// that text still ends at the caret of the target in front (the user has not typed or moved since)
// and the field can be edited in place; the record then keeps that reading too. The live
// preview's session is read here and reset before the completion flow takes over. Main thread;
// continuations die with the object, and a later dictation stops an earlier one's reading.
class LiveDictationCompletion final : public QObject {
 public:
  struct Services {
    // The last dictation's text, which Paste and Copy last dictation give, follows the reading.
    AppState& state;
    LivePreviewController& live;
    DictationCompletionSink& completion;
    DictationTextTarget& target;
    TranscriptProcessing& processing;
    DictationEngineHost& engines;
    const SettingsStore& defaults;
    DictationHistoryAccess& history;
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
    // Whether the whole recording is read again once the dictation's text is typed.
    bool readsWholeRecordingAfter = false;
  };

  // At most this many remaining samples (0.1 s) are not decoded: the stop path's decode of a
  // committed dictation's rest skips the same few.
  static constexpr long long minimumRemainderSamples = LivePreviewFallback::minimumRemainderSamples;

  explicit LiveDictationCompletion(Services services, QObject* parent = nullptr);
  // A reading still running leaves no copy of the recording behind.
  ~LiveDictationCompletion() override;

  // The whole path: the remainder at once, then the whole-recording reading when a registry exists.
  void complete(Finish finish);

  // Decodes the samples after the last committed phrase with `engine` and completes with them.
  void completeFromSegments(std::shared_ptr<SpeechEngine> engine, Finish finish);
  // Joins the committed phrases with the processed remainder and hands the dictation on.
  void completeLiveRecording(std::optional<ProcessedTranscription> remaining, const Finish& finish,
                             const QString& modelID, bool remainderWasExpected);

  // Stops the whole-recording reading of the last dictation, if it still runs.
  void stopReading() { reading_.request_stop(); }
  // Quitting: the reading stops and its copy of the recording goes now, not when the engine answers.
  void endReading();
  // Whether a reading's copy of the recording is still on disk.
  bool hasReadingCopy() const { return !readingCopy_.isEmpty(); }

  // The engine the remainder is decoded with: the live preview's, else a Whisper engine of the registry.
  std::shared_ptr<SpeechEngine> remainderEngine() const;

 private:
  // The text the dictation left before the caret, and a copy of the recording that outlives the
  // completion flow's clean-up of the original.
  // Whether the completion flow is done with the dictation, and what waits for it.
  struct Delivery {
    bool done = false;
    std::function<void()> then;
  };
  struct TypedDictation {
    QString textInField;
    QString recordingCopy;
    std::optional<QUuid> historyID;
    std::optional<qint64> targetProcessIdentifier;
    std::shared_ptr<ActiveDictationBehavior> behavior;
    std::shared_ptr<Delivery> delivery;
  };
  std::optional<TypedDictation> typedDictation(const Finish& finish, const QString& insertionText) const;
  void readWholeRecording(TypedDictation typed);
  // Replaces the typed text once the completion flow has put the rest in the field and written the
  // dictation's record: a reading that answers first would find the field without the rest and
  // leave the upgrade out, or have its text overwritten by the completion's.
  void replaceOnceDelivered(ProcessedTranscription upgraded, TypedDictation typed, std::stop_token stop);
  void replaceTypedText(const ProcessedTranscription& upgraded, const TypedDictation& typed);
  // The field holds the reading now: the last dictation and its record become that text.
  void recordReplacement(const QString& reading, const std::optional<QUuid>& historyID);
  void fail(const QString& message, const Finish& finish);
  QString withVoiceCommands(const QString& text, const ActiveDictationBehavior& behavior) const;
  void removeCopy(const QString& path);

  Services services_;
  // The whole-recording reading still running, stopped when the next dictation finishes.
  std::stop_source reading_;
  // The copy of the recording the running reading reads; empty once removed.
  QString readingCopy_;
};

}  // namespace pellumar::app
