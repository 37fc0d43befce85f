// A 30 s dictation of six 4.5 s phrases, each followed by a 0.5 s pause, through the stop path
// with commit on pause on and off: the time from the stop to the last text handed to the target
// (goals with it on: at most the remainder's decode, its floor, plus 150 ms, and at least 3x
// faster than the whole-recording decode with it off, its peer), and the cost of one live-preview
// tick (goal: under 1 ms, a tenth of the tick's period). With commit on pause the finish decodes
// the remainder at once and hands the text over; the whole recording is read afterwards, and its
// text replaces the typed one when the target takes it ("commit_on_pause_replaced_s") or not
// ("commit_on_pause_s"): the stop to the text is the same either way, and each run waits for that
// reading before the next is timed.
// With commit on pause, the phrases are committed first while the "speaker" goes on, each decode
// awaited as a speaker's next phrase would be. The model is generated with the real tiny model's
// shapes and loaded before anything is measured; the sides alternate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/finishing/DictationFinishing.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "dictation/support/RecordingCompletionSink.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "dictation/support/ScriptedTextTarget.h"
#include "flow/live/LiveDictationCompletion.h"
#include "flow/live/LivePreviewController.h"
#include "flow/dictation/transcript/LivePreviewDecoding.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "support/BenchWhisperModel.h"
#include "support/Brief.h"
#include "support/IdleControllerHooks.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;
using namespace pellumar::app::testing;

// A brief run speaks two.
const int kPhrases = pellumar::bench::unlessBrief(6, 2);
constexpr double kPhraseSeconds = 4.5;
constexpr double kPauseSeconds = 0.5;

struct Setup {
  QTemporaryDir folder;
  QString problem;
  pellumar::testing::TestCatalogue catalogue;
  std::shared_ptr<WhisperSpeechEngine> whisper;

  Setup() {
    const QString model = folder.path() + QStringLiteral("/ggml-generated-tiny-shapes.bin");
    const auto shape = pellumar::bench::whisperModelShape({" please", " send", " the", " report"});
    if (!pellumar::testing::writeTinyWhisperModel(model, shape)) {
      problem = QStringLiteral("cannot write the model");
      return;
    }
    catalogue = pellumar::testing::TestCatalogue::withFiles({model});
    whisper = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                    WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr,
                                                                                     nullptr, nullptr});
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

// The dictation side of the application with the live preview wired in as the pipeline wires it.
struct Dictation {
  explicit Dictation(std::shared_ptr<WhisperSpeechEngine> whisper) {
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{whisper},
                                                        QStringList{whisper->modelID()});
    LiveDictationPreferences::setPreviewEnabled(true, defaults);
    target.frontmost = ScriptedTextTarget::application(4242);
    bench::setIdleControllerHooks(hooks);
    hooks.frontmostApplication = [this] { return target.frontmost; };
    hooks.beginLivePreviewSession = [this] {
      completion->stopReading();
      live->beginLivePreviewSession();
    };
    hooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    hooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
    live = std::make_unique<LivePreviewController>(
        LivePreviewController::Services{*state, *controller, recorder, engines, history, target, clock, defaults,
                                        TranscriptCorrections(history, defaults)},
        liveHooks());
    completion = std::make_unique<LiveDictationCompletion>(
        LiveDictationCompletion::Services{*state, *live, sink, target, processing, engines, defaults, history,
                                          TranscriptCorrections(history, defaults)});
    DictationFinishing::Hooks finishingHooks;
    bench::setIdleFinishingHooks(finishingHooks);
    finishingHooks.stopLivePreviewScheduling = [this] { live->stopLivePreviewScheduling(true); };
    finishingHooks.resetLivePreviewSession = [this] { live->resetLivePreviewSession(); };
    finishingHooks.livePreviewFallback = [this] { return live->fallback(); };
    finishingHooks.liveInsertedStableTranscript = [this] { return live->insertedStableTranscript(); };
    finishingHooks.liveTargetProcessIdentifier = [this] { return live->targetProcessIdentifier(); };
    finishingHooks.liveRemainingSamples = [this] { return recorder.samples(live->committedSampleIndex()); };
    finishingHooks.startLiveCommitCompletion = [this](DictationFinishing::LiveCommit commit) {
      completion->complete(LiveDictationCompletion::Finish{commit.recordedAudio, commit.historyID, commit.behavior,
                                                           commit.targetProcessIdentifier, commit.remainingSamples});
    };
    finishing = std::make_unique<DictationFinishing>(
        DictationFinishing::Services{*state, *controller, recorder, engines, history, records, clock, defaults, sink,
                                     target, processing},
        finishingHooks);
    controller->setFinisher(finishing.get());
  }

  LivePreviewController::Hooks liveHooks() {
    LivePreviewController::Hooks hooks;
    hooks.temporaryParentFolder = history.dir.path();
    hooks.isNonPersistent = [](const QUuid&) { return false; };
    hooks.recognizer = [this] { return processing.recognizer(); };
    return hooks;
  }

  void tickUntilIdle() {
    clock.advance(LivePreviewController::tickSeconds);
    pellumar::testing::waitUntil([this] { return !live->isInFlight(); }, 600000);
  }

  // Records the phrases (committing them at their pauses when commit on pause is on), then stops;
  // answers the seconds from the stop to the text handed over, or a negative number on failure.
  // `replaced` says whether the whole-recording text replaces the typed phrases; when it does not,
  // they stay and the finish decodes only what follows them.
  double stopToText(bool commitOnPause, bool replaced = false) {
    LiveDictationPreferences::setCommitOnPauseEnabled(commitOnPause, defaults);
    target.replaceResult = replaced ? TextInserter::ReplaceResult::replaced : TextInserter::ReplaceResult::mismatch;
    storage::HistoryPreferences(defaults).setHistoryEnabled(false);
    sink.completions.clear();
    sink.failures.clear();
    recorder.liveSamples.clear();
    recorder.speech.clear();
    controller->toggleRecording();
    recorder.completeStart();
    if (!fields.fieldReads.empty()) std::exchange(fields.fieldReads, {}).front()(FocusedFieldSnapshot{});
    for (int phrase = 0; phrase < kPhrases; ++phrase) {
      recorder.record(kPhraseSeconds, true);
      recorder.record(kPauseSeconds, false);
      if (phrase + 1 < kPhrases) {
        recorder.latchPause();
        tickUntilIdle();
      }
    }
    const QString path = history.dir.path() + QStringLiteral("/take.wav");
    WavFileWriter writer;
    if (!writer.open(path, 16000) ||
        !writer.write(recorder.liveSamples.data(), static_cast<long long>(recorder.liveSamples.size())) || !writer.finish())
      return -1;
    lastRemainder = recorder.samples(live->committedSampleIndex());
    const size_t replacementsBefore = target.replacements.size();
    QElapsedTimer timer;
    timer.start();
    controller->finishRecording();
    recorder.completeStop(DictationRecorder::RecordedAudio{path, recorder.liveSamples.size() / 16000.0, false, std::nullopt});
    if (!pellumar::testing::waitUntil([this] { return sink.answered(); }, 600000) || sink.completions.empty()) return -1;
    const double elapsed = timer.nsecsElapsed() / 1e9;
    // The whole-recording reading after the text; the next run must not share the engine with it.
    // (Its second name for the recording goes when its decode has answered.)
    if (commitOnPause) {
      const QString reading = history.dir.path() + QStringLiteral("/.take-whole-reading.wav");
      pellumar::testing::waitUntil([&] {
        QCoreApplication::processEvents();
        return target.replacements.size() > replacementsBefore || !QFile::exists(reading);
      }, 600000);
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    state->setPhase(AppState::Phase::idle());
    controller->resetActiveDictationBehavior();
    return elapsed;
  }

  // The seconds the remainder of the last dictation takes to decode on its own, as the finish
  // decodes it; negative on failure.
  double remainderDecode(const std::shared_ptr<SpeechEngine>& engine) {
    QElapsedTimer timer;
    timer.start();
    auto decoded = LivePreviewDecoding::transcribePreview(engine, lastRemainder, LanguageProfile::english(),
                                                          std::nullopt, {});
    if (!pellumar::testing::waitUntil([&] { return decoded.isFinished(); }, 600000)) return -1;
    return timer.nsecsElapsed() / 1e9;
  }

  // What followed the last committed phrase when the last dictation stopped.
  std::vector<float> lastRemainder;
  InMemorySettingsStore defaults;
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
  ScriptedDictationRecorder recorder;
  StubEngineHost engines{false};
  TemporaryHistoryAccess history;
  InFlightHistoryRecords records;
  ScriptedFieldSource fields;
  ManualDictationClock clock;
  DictationControllerHooks hooks;
  RecordingCompletionSink sink;
  ScriptedTextTarget target;
  TranscriptProcessing processing{defaults};
  std::unique_ptr<AppState> state;
  std::unique_ptr<DictationController> controller;
  std::unique_ptr<LivePreviewController> live;
  std::unique_ptr<LiveDictationCompletion> completion;
  std::unique_ptr<DictationFinishing> finishing;
};

void BM_StopToTextWithCommitOnPause(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) return state.SkipWithError(shared.problem.toStdString().c_str());
  Dictation dictation(shared.whisper);
  // Loads the model, so that neither side pays for it.
  if (dictation.stopToText(false) < 0) return state.SkipWithError("the engine cannot decode");
  double failed = 0;
  double replaced = 0;
  double remainder = 0;
  double whole = 0;
  int runs = 0;
  for (auto _ : state) {
    const double keptPhrases = dictation.stopToText(true);
    const double remainderAlone = dictation.remainderDecode(shared.whisper);
    const double wholeDecode = dictation.stopToText(false);
    const double upgraded = dictation.stopToText(true, true);
    if (keptPhrases < 0 || remainderAlone < 0 || wholeDecode < 0 || upgraded < 0)
      return state.SkipWithError("a dictation failed");
    failed += keptPhrases;
    replaced += upgraded;
    remainder += remainderAlone;
    whole += wholeDecode;
    ++runs;
  }
  state.counters["commit_on_pause_s"] = failed / runs;
  state.counters["commit_on_pause_replaced_s"] = replaced / runs;
  state.counters["remainder_decode_s"] = remainder / runs;
  state.counters["whole_decode_s"] = whole / runs;
  // The goals: at most the remainder's decode plus 150 ms, and at least three times faster.
  state.counters["goal_s"] = (remainder + 0.15 * runs) / runs;
  state.counters["speedup"] = failed > 0 ? whole / failed : 0;
  state.counters["speedup_replaced"] = replaced > 0 ? whole / replaced : 0;
  using bench::number;
  const double stopToText = failed / runs;
  const double floor = remainder / runs;
  const double peer = whole / runs;
  bench::verdict("commit on pause, stop to text", number("%.3f s", stopToText),
                 number("floor (the remainder's decode alone) %.3f s", floor),
                 number("at most %.3f s (the floor plus 150 ms)", floor + 0.15), stopToText <= floor + 0.15);
  bench::verdict("commit on pause, speed-up over the whole decode", number("%.2fx", peer / stopToText),
                 number("peer (the whole recording decoded with commit on pause off) %.3f s", peer), "at least 3x",
                 peer / stopToText >= 3);
}
BENCHMARK(BM_StopToTextWithCommitOnPause)->Iterations(pellumar::bench::unlessBrief(3, 1))->Unit(benchmark::kSecond)->UseRealTime();

// An engine whose decodes answer at once with nothing heard, so that a tick's own work is measured.
class AnsweringEngine final : public platform::FakeSpeechEngine, public PCMPreviewEngine {
 public:
  AnsweringEngine() : FakeSpeechEngine(descriptorFor(QStringLiteral("whisper-base"))) {}
  QFuture<Expected<TranscriptionResult, EngineFailure>> enqueuePreview(std::vector<float> samples, const LanguageProfile&,
                                                                      std::stop_token) override {
    benchmark::DoNotOptimize(samples.data());
    return QtFuture::makeReadyFuture(
        Expected<TranscriptionResult, EngineFailure>(unexpected(EngineFailure(WhisperTranscriptionError::noSpeech))));
  }
};

// One tick 30 s into speaking that cuts the last 30 s as a tail window and starts its decode,
// the most a tick does; and one that finds the previous decode still under way.
void BM_LiveTick(benchmark::State& state) {
  const bool startsDecode = state.range(0) == 1;
  // Without its model the dictation has no engine to hold (it would start on a null one).
  if (!setup().problem.isEmpty()) return state.SkipWithError(setup().problem.toStdString().c_str());
  Dictation dictation(setup().whisper);
  dictation.engines.registry = std::make_shared<EngineRegistry>(
      std::vector<EngineRegistry::Engine>{std::make_shared<AnsweringEngine>()}, QStringList{});
  dictation.controller->toggleRecording();
  dictation.recorder.completeStart();
  dictation.recorder.record(30, true);
  // The timer is stopped; the benchmark ticks by hand.
  dictation.live->stopLivePreviewScheduling(false);
  bench::IterationTimes times;
  for (auto _ : state) {
    if (startsDecode) {
      state.PauseTiming();
      QCoreApplication::processEvents();
      dictation.clock.advance(0.3);
      dictation.recorder.record(0.1, true);
      state.ResumeTiming();
    }
    times.start();
    dictation.live->refreshLivePreview();
    times.stop();
  }
  using bench::number;
  const double tickMs = LivePreviewController::tickSeconds * 1e3;
  bench::verdict(startsDecode ? "live tick that starts a decode, p99" : "live tick while a decode runs, p99",
                 number("%.3f ms", times.p99()), number("against the tick's period of %.0f ms", tickMs),
                 number("under %.0f ms (a tenth of it)", tickMs / 10), times.p99() < tickMs / 10);
}
BENCHMARK(BM_LiveTick)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveTick)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
