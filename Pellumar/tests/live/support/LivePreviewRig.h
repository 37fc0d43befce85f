#pragma once

#include <gtest/gtest.h>

#include <QPromise>
#include <deque>
#include <memory>
#include <vector>

#include "dictation/support/DictationFinishingRig.h"
#include "flow/live/LiveDictationCompletion.h"
#include "flow/live/LivePreviewController.h"
#include "pellumar/core/engine/LiveStreamingEngine.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/live/LiveDictationPreferences.h"

namespace pellumar::app::testing {

using Outcome = Expected<TranscriptionResult, EngineFailure>;

template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

template <typename T>
void answer(std::deque<std::shared_ptr<QPromise<T>>>& pending, T value) {
  auto promise = pending.front();
  pending.pop_front();
  promise->addResult(std::move(value));
  promise->finish();
}

// An engine that decodes raw samples and answers each decode when the test says so.
class ScriptedPreviewEngine : public platform::FakeSpeechEngine, public PCMPreviewEngine {
 public:
  ScriptedPreviewEngine() : FakeSpeechEngine(descriptorFor(QStringLiteral("whisper-base"))) {}
  QFuture<Outcome> enqueuePreview(std::vector<float> samples, const LanguageProfile&, std::stop_token) override {
    decodedSizes.push_back(static_cast<long long>(samples.size()));
    pending.push_back(startedPromise<Outcome>());
    return pending.back()->future();
  }
  void answerText(const QString& text, double seconds = 0.1) {
    answer(pending, Outcome(TranscriptionResult(text, text, 0, false, QStringLiteral("whisper-base"), seconds, {}, 0, {},
                                                {}, false, false, SubtitleTimingSource::word)));
  }
  void fail(EngineFailure failure) { answer(pending, Outcome(unexpected(std::move(failure)))); }

  std::vector<long long> decodedSizes;
  std::deque<std::shared_ptr<QPromise<Outcome>>> pending;
};

class ScriptedStream final : public LiveTranscriptionStream {
 public:
  using Update = Expected<LiveStreamUpdate, EngineFailure>;
  QFuture<Update> feed(std::vector<float> samples) override {
    fed.push_back(static_cast<long long>(samples.size()));
    pending.push_back(startedPromise<Update>());
    return pending.back()->future();
  }
  QFuture<Update> finish() override { return QtFuture::makeReadyFuture(Update(LiveStreamUpdate{})); }
  QFuture<void> cancel() override {
    ++cancels;
    return QtFuture::makeReadyFuture();
  }
  std::vector<long long> fed;
  std::deque<std::shared_ptr<QPromise<Update>>> pending;
  int cancels = 0;
};

class ScriptedStreamingEngine final : public ScriptedPreviewEngine, public LiveStreamingEngine {
 public:
  using Started = Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>;
  QFuture<Started> beginLiveStream(const LanguageProfile&) override {
    starts.push_back(startedPromise<Started>());
    return starts.back()->future();
  }
  // A feed a test leaves unanswered holds, through the continuation waiting on it, the stream
  // that holds its promise. An engine answers every feed; this one drops what is left when it goes.
  ~ScriptedStreamingEngine() override {
    for (const auto& weak : opened) {
      if (const auto stream = weak.lock()) stream->pending.clear();
    }
  }
  std::shared_ptr<ScriptedStream> openStream() {
    auto stream = std::make_shared<ScriptedStream>();
    opened.push_back(stream);
    answer(starts, Started(std::shared_ptr<LiveTranscriptionStream>(stream)));
    return stream;
  }
  std::deque<std::shared_ptr<QPromise<Started>>> starts;
  std::vector<std::weak_ptr<ScriptedStream>> opened;
};

// The finishing rig with the live preview and the live completion wired in as the application
// wires them, over a scripted engine that decodes samples.
struct LivePreviewRig : DictationFinishingRig {
  explicit LivePreviewRig(std::shared_ptr<ScriptedPreviewEngine> previewEngine = std::make_shared<ScriptedPreviewEngine>(),
                          std::shared_ptr<const LanguageRecognizer> recognizer = nullptr)
      : DictationFinishingRig(std::move(recognizer)), preview(std::move(previewEngine)) {
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{preview},
                                                        QStringList{QStringLiteral("whisper-base")});
    LiveDictationPreferences::setPreviewEnabled(true, defaults);
    hooks.beginLivePreviewSession = [this] {
      completion->stopReading();
      live->beginLivePreviewSession();
    };
    hooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    hooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
    LivePreviewController::Hooks liveHooks;
    liveHooks.temporaryParentFolder = history.dir.path();
    // Every record here persists, as with history switched on all along.
    liveHooks.isNonPersistent = [](const QUuid&) { return false; };
    live = std::make_unique<LivePreviewController>(
        LivePreviewController::Services{*state, *controller, recorder, engines, history, target, clock, defaults, processing,
                                        TranscriptCorrections(history, defaults, nullptr, controller.get())},
        liveHooks);
    completion = std::make_unique<LiveDictationCompletion>(
        LiveDictationCompletion::Services{*state, *live, sink, target, processing, engines, defaults, history,
                                          TranscriptCorrections(history, defaults, nullptr, controller.get())});
    finishingHooks.stopLivePreviewScheduling = [this] { live->stopLivePreviewScheduling(true); };
    finishingHooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    finishingHooks.livePreviewFallback = [this] { return live->fallback(); };
    finishingHooks.liveTargetProcessIdentifier = [this] { return live->targetProcessIdentifier(); };
    finishingHooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    finishingHooks.liveRemainingSamples = [this] { return recorder.samples(live->committedSampleIndex()); };
    finishingHooks.startLiveCommitCompletion = [this](DictationFinishing::LiveCommit commit) {
      completion->complete(LiveDictationCompletion::Finish{commit.recordedAudio, commit.historyID, commit.behavior,
                                                           commit.targetProcessIdentifier, commit.remainingSamples});
    };
    rebuildFinishing();
    setHistoryEnabled(false);
  }

  void setCommitOnPause(bool on) { LiveDictationPreferences::setCommitOnPauseEnabled(on, defaults); }

  // Speech of `seconds`, a pause latched after it, and one tick: the phrase goes to decoding.
  void speakPhrase(double seconds = 1.0) {
    recorder.record(seconds, true);
    recorder.latchPause();
    tick();
  }
  // A spoken phrase that the engine decodes as `text`.
  void commitPhrase(const QString& text, double seconds = 1.0) {
    speakPhrase(seconds);
    preview->answerText(text);
    settle();
  }
  void tick() { clock.advance(LivePreviewController::tickSeconds); }
  // Runs what the answers handed to the rig set off: a decoded phrase is refined on the
  // processing's queue, and what follows its text runs back on this thread.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(waitForRefinements());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::shared_ptr<ScriptedPreviewEngine> preview;
  std::unique_ptr<LivePreviewController> live;
  std::unique_ptr<LiveDictationCompletion> completion;
};

}  // namespace pellumar::app::testing
