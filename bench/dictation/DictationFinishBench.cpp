// The time from the stop of a dictation to its processed text (the stop path, the decode through
// the engine registry, the quick refinement and the formatting the completion flow asks for),
// against its floor, the bare decode of the same recording through the same registry with the
// dictation's own language and engine choice (so the same model; a run whose two sides name
// different models fails), for 5 s and 30 s recordings. Reported per length: both times and
// their ratio (goal: at most 1.05). The model
// is generated with the real tiny model's shapes and loaded before anything is measured; the
// two runs alternate so that both see the same machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/finishing/DictationFinishing.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "dictation/support/RecordingCompletionSink.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "dictation/support/ScriptedTextTarget.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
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
using pellumar::testing::SpeechFixtures;

struct Setup {
  QTemporaryDir folder;
  QString model;
  QString problem;
  pellumar::testing::TestCatalogue catalogue;
  std::shared_ptr<WhisperSpeechEngine> whisper;

  Setup() {
    const auto& fixtures = SpeechFixtures::shared();
    if (!fixtures.ready) {
      problem = fixtures.problem;
      return;
    }
    model = folder.path() + QStringLiteral("/ggml-generated-tiny-shapes.bin");
    // A brief run decodes with a narrow model that writes a phrase and ends.
    const auto shape = pellumar::bench::brief() ? pellumar::bench::whisperModelShape({" please", " send", " the", " report"})
                                                : pellumar::testing::TinyWhisperShape::tiny();
    if (!pellumar::testing::writeTinyWhisperModel(model, shape)) {
      problem = QStringLiteral("cannot write the model");
      return;
    }
    catalogue = pellumar::testing::TestCatalogue::withFiles({model});
    whisper = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                    WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr,
                                                                                     nullptr, nullptr});
  }

  // The spoken sentence repeated and cut to `seconds`.
  QString recording(int seconds) {
    const auto& fixtures = SpeechFixtures::shared();
    const QString path = folder.path() + QStringLiteral("/speech-%1s.wav").arg(seconds);
    if (QFile::exists(path)) return path;
    QStringList arguments;
    for (int i = 0; i < seconds / 2 + 2; ++i) arguments << fixtures.speechWav16k;
    arguments << QStringLiteral("-r") << QStringLiteral("16000") << QStringLiteral("-c") << QStringLiteral("1")
              << QStringLiteral("-b") << QStringLiteral("16") << path << QStringLiteral("trim") << QStringLiteral("0")
              << QString::number(seconds);
    if (auto cut = SpeechFixtures::run(QStringLiteral("sox"), arguments); !cut) problem = cut.error().message;
    return path;
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

// One application's dictation side: the controller, the finish and the completion flow's entry.
struct Dictation {
  explicit Dictation(std::shared_ptr<WhisperSpeechEngine> whisper) {
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{whisper},
                                                        QStringList{whisper->modelID()});
    target.frontmost = ScriptedTextTarget::application(4242);
    bench::setIdleControllerHooks(hooks);
    hooks.frontmostApplication = [this] { return target.frontmost; };
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
    DictationFinishing::Hooks finishingHooks;
    bench::setIdleFinishingHooks(finishingHooks);
    finishing = std::make_unique<DictationFinishing>(
        DictationFinishing::Services{*state, *controller, recorder, engines, history, records, clock, defaults, sink, target,
                                     processing},
        std::move(finishingHooks));
    controller->setFinisher(finishing.get());
  }

  // Seconds from the stop to the processed text, or a negative number when it failed.
  double stopToProcessedText(const QString& recording, double seconds) {
    sink.completions.clear();
    sink.failures.clear();
    controller->toggleRecording();
    recorder.completeStart();
    if (!fields.fieldReads.empty()) std::exchange(fields.fieldReads, {}).front()(FocusedFieldSnapshot{});
    const QString path = recorder.starts.back().recordingPath.value_or(history.dir.path() + QStringLiteral("/take.wav"));
    QFile::remove(path);
    if (!QFile::copy(recording, path)) return -1;
    QElapsedTimer timer;
    timer.start();
    controller->finishRecording();
    recorder.completeStop(DictationRecorder::RecordedAudio{path, seconds, false, std::nullopt});
    if (!pellumar::testing::waitUntil([this] { return sink.answered(); }, 600000) || sink.completions.empty()) return -1;
    const auto& completion = sink.completions.front();
    const auto text = processing.enhanceForMode(completion.processed, completion.behavior);
    benchmark::DoNotOptimize(text.result.finalTranscript);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    state->setPhase(AppState::Phase::idle());
    controller->resetActiveDictationBehavior();
    return elapsed;
  }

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
  std::unique_ptr<DictationFinishing> finishing;
};

// The decode alone, asked as the dictation asks it: its language and its engine choice.
double bareDecode(const Dictation& dictation, const QString& recording, QString* modelID = nullptr) {
  const LanguageProfile profile = LanguagePreferences::load(dictation.defaults);
  QElapsedTimer timer;
  timer.start();
  const auto decoded = pellumar::testing::waitForResult(dictation.engines.registry->transcribe(
      QUrl::fromLocalFile(recording), profile, SelectedEnginePreferences::load(profile, dictation.defaults), std::nullopt,
      {}));
  if (!decoded) return -1;
  benchmark::DoNotOptimize(decoded->finalTranscript);
  if (modelID) *modelID = decoded->modelID;
  return timer.nsecsElapsed() / 1e9;
}

void BM_StopToProcessedText(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) return state.SkipWithError(shared.problem.toStdString().c_str());
  const int seconds = static_cast<int>(state.range(0));
  const QString recording = shared.recording(seconds);
  if (!shared.problem.isEmpty()) return state.SkipWithError(shared.problem.toStdString().c_str());
  Dictation dictation(shared.whisper);
  // Loads the model, so that neither side pays for it.
  if (bareDecode(dictation, recording) < 0) return state.SkipWithError("the engine cannot decode");

  double bare = 0;
  double finished = 0;
  int runs = 0;
  for (auto _ : state) {
    QString bareModel;
    const double decodeOnly = bareDecode(dictation, recording, &bareModel);
    const double throughTheFinish = dictation.stopToProcessedText(recording, seconds);
    if (decodeOnly < 0 || throughTheFinish < 0) return state.SkipWithError("a decode failed");
    if (dictation.sink.completions.front().processed.result.modelID != bareModel)
      return state.SkipWithError("the bare decode used another model than the dictation");
    bare += decodeOnly;
    finished += throughTheFinish;
    ++runs;
  }
  state.counters["bare_decode_s"] = bare / runs;
  state.counters["stop_to_text_s"] = finished / runs;
  state.counters["ratio"] = bare > 0 ? finished / bare : 0;
  using pellumar::bench::number;
  const double ratio = bare > 0 ? finished / bare : 0;
  pellumar::bench::verdict(number("stop to text, %d s dictation", seconds),
                           number("%.3f s (%.2fx, +%.0f ms)", finished / runs, ratio, (finished - bare) / runs * 1e3),
                           number("floor (the bare decode of the same recording and model) %.3f s", bare / runs),
                           "at most 1.05x", ratio <= 1.05);
}

// A brief run times the short recording once.
BENCHMARK(BM_StopToProcessedText)->Arg(5)->Arg(30)->Iterations(pellumar::bench::unlessBrief(3, 1))->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
