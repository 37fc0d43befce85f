#pragma once

#include <QCoreApplication>
#include <memory>

#include "flow/dictation/finishing/DictationFinishing.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "dictation/support/DictationControllerRig.h"
#include "dictation/support/RecordingCompletionSink.h"
#include "dictation/support/ScriptedTextTarget.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {

// The controller rig with the finish behind it: a completion flow that keeps what it is handed
// and a target application in front whose process is known from the start.
struct DictationFinishingRig : DictationControllerRig {
  static constexpr qint64 targetProcess = 4242;

  // `recognizer` tells the refinement the language of a dictation in "auto".
  explicit DictationFinishingRig(std::shared_ptr<const LanguageRecognizer> recognizer = nullptr)
      : processing(defaults, std::move(recognizer)) {
    // No live preview, no long dictation, no first-run test: the tests that have one set it.
    pellumar::testing::setInert(finishingHooks.stopLivePreviewScheduling, finishingHooks.resetLivePreviewSession,
                                finishingHooks.livePreviewFallback, finishingHooks.liveTargetProcessIdentifier,
                                finishingHooks.liveInsertedStableTranscript, finishingHooks.liveRemainingSamples,
                                finishingHooks.startLiveCommitCompletion, finishingHooks.takeLongDictation,
                                finishingHooks.longDictationTail, finishingHooks.isFirstRunTestDictation,
                                finishingHooks.whisperModelID, finishingHooks.refreshStartStopTitle);
    finishingHooks.showNotice = [this](HUDNotice notice, double seconds) { notices.emplace_back(std::move(notice), seconds); };
    target.frontmost = ScriptedTextTarget::application(targetProcess);
    hooks.frontmostApplication = [this] { return target.frontmost; };
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
    rebuildFinishing();
  }

  // After changing finishingHooks.
  void rebuildFinishing() {
    finishing = std::make_unique<DictationFinishing>(
        DictationFinishing::Services{*state, *controller, recorder, engines, history, records, clock, defaults, sink,
                                     target, processing},
        finishingHooks);
    controller->setFinisher(finishing.get());
  }

  platform::FakeSpeechEngine& engine() {
    return static_cast<platform::FakeSpeechEngine&>(*engines.registry->engines().front());
  }

  // Starts a dictation and answers its focused-field read with `field`.
  void startAndReadField(FocusedFieldSnapshot field = {}) {
    startListening();
    if (!fields.fieldReads.empty()) fields.fieldReads.front()(field);
  }

  // Stops the running dictation; the recorder answers with a recording of `seconds`.
  DictationRecorder::RecordedAudio stop(double seconds = 1.0) {
    const auto recorded = writeRecording(seconds);
    controller->finishRecording();
    recorder.completeStop(recorded);
    return recorded;
  }

  bool waitForCompletion() {
    return pellumar::testing::waitUntil([this] { return sink.answered(); }, 10000);
  }
  static void runQueued() { QCoreApplication::processEvents(); }

  // Runs the event loop until every refinement asked for so far has handed its text back: they
  // run one after the other on the processing's queue and answer in that order.
  bool waitForRefinements() {
    bool answered = false;
    QObject context;
    processing.refineInBackground(TranscriptionResult(QString(), QString(), 0, false, QStringLiteral("whisper-base"), 0,
                                                      {}, 0, {}, {}, false, false, SubtitleTimingSource::word),
                                  ActiveDictationBehavior(), &context,
                                  [&answered](const InstantRefineResult&) { answered = true; });
    return pellumar::testing::waitUntil([&answered] { return answered; }, 20000);
  }

  std::vector<DictationPerformanceTrace::Stage> stages() const {
    std::vector<DictationPerformanceTrace::Stage> reached;
    if (const auto& trace = controller->activeDictationBehavior().performanceTrace)
      for (const auto& observation : trace->snapshot()) reached.push_back(observation.stage);
    return reached;
  }

  RecordingCompletionSink sink;
  ScriptedTextTarget target;
  TranscriptProcessing processing{defaults};
  InFlightHistoryRecords records;
  DictationFinishing::Hooks finishingHooks;
  // The overlay notices the finish asked for, with how long each was to stay.
  std::vector<std::pair<HUDNotice, double>> notices;
  std::unique_ptr<DictationFinishing> finishing;
};

}  // namespace pellumar::app::testing
