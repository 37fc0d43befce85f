#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/app/AppState.h"
#include "flow/completion/DictationCompletionSink.h"
#include "flow/dictation/DecodeTask.h"
#include "flow/dictation/DictationClock.h"
#include "flow/dictation/DictationController.h"
#include "flow/dictation/DictationEngineHost.h"
#include "flow/dictation/DictationHistoryAccess.h"
#include "flow/dictation/DictationRecorder.h"
#include "flow/dictation/DictationTextTarget.h"
#include "flow/dictation/FinishedRecording.h"
#include "flow/dictation/LivePreviewFallback.h"
#include "flow/dictation/TranscriptProcessing.h"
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

  // The live preview, the long dictation and the screens, as far as the finish needs them. Every
  // hook has a harmless default: no live preview, no long dictation.
  struct Hooks {
    std::function<void()> stopLivePreviewScheduling = [] {};
    std::function<void()> resetLivePreviewSession = [] {};
    std::function<LivePreviewFallback()> livePreviewFallback = [] { return LivePreviewFallback(); };
    std::function<std::optional<qint64>()> liveTargetProcessIdentifier = [] { return std::optional<qint64>(); };
    std::function<QString()> liveInsertedStableTranscript = [] { return QString(); };
    // The live samples after the last phrase commit on pause committed.
    std::function<std::vector<float>()> liveRemainingSamples = [] { return std::vector<float>(); };
    // Completes a dictation whose phrases commit on pause already typed; unset, such a dictation
    // is decoded whole like any other.
    std::function<void(LiveCommit)> startLiveCommitCompletion;
    std::function<std::shared_ptr<LongDictationSession>()> takeLongDictation = [] {
      return std::shared_ptr<LongDictationSession>();
    };
    // The audio of a long dictation not yet closed into a window.
    std::function<std::vector<float>(const LongDictationSession&)> longDictationTail = [](const LongDictationSession&) {
      return std::vector<float>();
    };
    // The first-run test dictation decodes only with the engine chosen for its language.
    std::function<bool()> isFirstRunTestDictation = [] { return false; };
    std::function<QString()> whisperModelID = [] { return QStringLiteral("unknown"); };
    std::function<void()> refreshStartStopTitle = [] {};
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

  Services services_;
  Hooks hooks_;
};

}  // namespace pellumar::app
