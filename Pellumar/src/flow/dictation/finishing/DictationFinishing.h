#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/completion/DictationCompletionSink.h"
#include "flow/dictation/finishing/DecodeTask.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/dictation/recording/FinishedRecording.h"
#include "flow/dictation/transcript/LivePreviewFallback.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "flow/recovery/InFlightHistoryRecords.h"

namespace pellumar::app {

// The stop path of a dictation, from the stopped recorder to the decode: it waits a short while
// for the focused-field read, takes the edit selection, ends the dictation at once where nothing
// can be decoded, moves it to transcribing, may type the live preview's text into the target
// before decoding, and starts the decode task. Main thread; it never waits for the decode.
class DictationFinishing final : public QObject, public DictationFinisher {
  Q_OBJECT

 public:
  struct Services {
    AppState& state;
    DictationController& controller;
    DictationRecorder& recorder;
    DictationEngineHost& engines;
    DictationHistoryAccess& history;
    // The record being transcribed is noted here until the completion flow takes it.
    InFlightHistoryRecords& records;
    DictationClock& clock;
    SettingsStore& defaults;
    DictationCompletionSink& completion;
    DictationTextTarget& target;
    TranscriptProcessing& processing;
    // Listens to a finished recording again for the user's Dictionary words; absent: never.
    WordCheckService* wordCheck = nullptr;
  };

  // What commit on pause left when the dictation stopped.
  struct LiveCommit {
    std::shared_ptr<ActiveDictationBehavior> behavior;
    DictationRecorder::RecordedAudio recordedAudio;
    std::optional<QUuid> historyID;
    std::optional<qint64> targetProcessIdentifier;
    QString insertedText;
    // The live samples after the last committed phrase, read before the recorder let them go.
    std::vector<float> remainingSamples;
  };

  // The live preview, the long dictation and the screens, as far as the finish needs them. The
  // assembly sets every one.
  struct Hooks {
    RequiredHook<void()> stopLivePreviewScheduling{"DictationFinishing::Hooks.stopLivePreviewScheduling"};
    RequiredHook<void()> resetLivePreviewSession{"DictationFinishing::Hooks.resetLivePreviewSession"};
    RequiredHook<LivePreviewFallback()> livePreviewFallback{"DictationFinishing::Hooks.livePreviewFallback"};
    RequiredHook<std::optional<qint64>()> liveTargetProcessIdentifier{"DictationFinishing::Hooks.liveTargetProcessIdentifier"};
    RequiredHook<QString()> liveInsertedStableTranscript{"DictationFinishing::Hooks.liveInsertedStableTranscript"};
    // The live samples after the last phrase commit on pause committed.
    RequiredHook<std::vector<float>()> liveRemainingSamples{"DictationFinishing::Hooks.liveRemainingSamples"};
    // Completes a dictation whose phrases commit on pause already typed.
    RequiredHook<void(LiveCommit)> startLiveCommitCompletion{"DictationFinishing::Hooks.startLiveCommitCompletion"};
    // The long dictation of the recording that stops, if it was decoded while recorded; null otherwise.
    RequiredHook<std::shared_ptr<LongDictationSession>()> takeLongDictation{"DictationFinishing::Hooks.takeLongDictation"};
    // The audio of a long dictation not yet closed into a window.
    RequiredHook<std::vector<float>(const LongDictationSession&)> longDictationTail{
        "DictationFinishing::Hooks.longDictationTail"};
    // The first-run test dictation decodes only with the engine chosen for its language.
    RequiredHook<bool()> isFirstRunTestDictation{"DictationFinishing::Hooks.isFirstRunTestDictation"};
    // The Whisper model the history names for live text whose engine the preview did not record.
    RequiredHook<QString()> whisperModelID{"DictationFinishing::Hooks.whisperModelID"};
    RequiredHook<void()> refreshStartStopTitle{"DictationFinishing::Hooks.refreshStartStopTitle"};
    // The overlay's notice, for the decode to say that the chosen engine failed (DecodeTask).
    RequiredHook<void(HUDNotice notice, double seconds)> showNotice{"DictationFinishing::Hooks.showNotice"};
  };

  // Whether the live text may be typed before the decode, given what is known at the stop.
  struct EarlyInsertionFacts {
    SpeechInputMode speechInputMode = SpeechInputMode::standard;
    TranscriptFormattingMode formattingMode = TranscriptFormattingMode::clean;
    bool reviewBeforeInsert = false;
    bool hasSelectedText = false;
    bool hasLiveText = false;
    bool accessibilityTrusted = false;
    std::optional<qint64> targetProcessIdentifier;
    std::optional<DictationTargetApplication> frontmostApplication;
  };
  static bool allowsEarlyInsertion(const EarlyInsertionFacts& facts);

  DictationFinishing(Services services, Hooks hooks, QObject* parent = nullptr);

  void finish(FinishedRecording recording) override;

 private:
  struct Stop;

  void continueAfterContext(std::shared_ptr<Stop> stop);
  void continueWithSelection(std::shared_ptr<Stop> stop);
  void continueWithHistory(std::shared_ptr<Stop> stop);
  void startDecode(std::shared_ptr<Stop> stop);
  void insertEarly(std::shared_ptr<Stop> stop, std::function<void()> then);
  std::shared_ptr<const EngineRegistry> decodeRegistry(const ActiveDictationBehavior& behavior) const;
  void endStop();
  // Whether commit on pause committed phrases of this dictation (typed or not).
  bool hasCommittedPhrases() const;

  Services services_;
  Hooks hooks_;
};

}  // namespace pellumar::app
