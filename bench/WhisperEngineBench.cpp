// Decode time of 10 s of speech through our Whisper engine against whisper.cpp's own whisper-cli,
// on the same generated model (the real tiny model's shapes) and thread count, measured in one
// run and reported as a ratio (goal: at most 1.05). Both sides read the recording, load (and for
// us, verify) the model and decode once per iteration; whisper-cli also pays for starting its
// process, we for the clean-up passes and the language guard.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include <QUrl>

#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace {

using pellumar::testing::SpeechFixtures;

int threadCount() {
  bool ok = false;
  const int fromEnvironment = qEnvironmentVariableIntValue("PELLUMAR_DECODE_THREADS", &ok);
  return ok && fromEnvironment > 0 ? fromEnvironment : 4;
}

struct Setup {
  QTemporaryDir folder;
  QString model;
  QString tenSeconds;
  double seconds = 0;
  QString problem;

  Setup() {
    model = folder.path() + "/ggml-generated-tiny-shapes.bin";
    tenSeconds = folder.path() + "/speech-10s.wav";
    const auto& fixtures = SpeechFixtures::shared();
    if (!fixtures.ready) {
      problem = fixtures.problem;
      return;
    }
    if (!pellumar::testing::writeTinyWhisperModel(model, pellumar::testing::TinyWhisperShape::tiny())) {
      problem = "cannot write the model";
      return;
    }
    // The sentence repeated and cut to exactly ten seconds.
    if (auto cut = SpeechFixtures::run("sox", {fixtures.speechWav16k, fixtures.speechWav16k, fixtures.speechWav16k,
                                               "-r", "16000", "-c", "1", "-b", "16", tenSeconds, "trim", "0", "10"});
        !cut) {
      problem = cut.error().message;
      return;
    }
    auto loaded = pellumar::AudioSampleLoader::load16kHzMonoFloatSamples(tenSeconds);
    if (!loaded) {
      problem = loaded.error().description();
      return;
    }
    seconds = static_cast<double>(loaded->size()) / 16000.0;
  }
};

double engineMilliseconds(const Setup& setup, int threads) {
  qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threads));
  static const auto catalogue = pellumar::testing::TestCatalogue::withFiles({setup.model});
  QElapsedTimer timer;
  timer.start();
  pellumar::WhisperSpeechEngine engine(pellumar::PellumarConfiguration{setup.model, pellumar::LanguageProfile::english()},
                                       {catalogue.lookup(), nullptr, nullptr, nullptr, nullptr});
  auto future = engine.transcribe(QUrl::fromLocalFile(setup.tenSeconds), pellumar::LanguageProfile::english(),
                                  std::nullopt, {});
  future.waitForFinished();
  const auto outcome = future.result();
  benchmark::DoNotOptimize(outcome);
  // A random model may write nothing that counts as speech; the decode still ran in full.
  if (!outcome && outcome.error().localizedDescription() != pellumar::description(pellumar::WhisperTranscriptionError::noSpeech)) {
    return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double cliMilliseconds(const Setup& setup, int threads) {
  QElapsedTimer timer;
  timer.start();
  QProcess cli;
  // No flash attention: our engine asks for it only with a Metal device, which Linux lacks.
  cli.start(PELLUMAR_WHISPER_CLI, {"-m", setup.model, "-f", setup.tenSeconds, "-t", QString::number(threads), "-l", "en",
                                   "-bs", "5", "-nfa", "-np"});
  if (!cli.waitForFinished(300000) || cli.exitCode() != 0) return -1;
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_WhisperEngineAgainstWhisperCli(benchmark::State& state) {
  static Setup setup;
  if (!setup.problem.isEmpty()) {
    state.SkipWithError(setup.problem.toStdString().c_str());
    return;
  }
  const int threads = threadCount();
  double engineTotal = 0;
  double cliTotal = 0;
  for (auto _ : state) {
    const double engine = engineMilliseconds(setup, threads);
    const double cli = cliMilliseconds(setup, threads);
    if (engine < 0 || cli < 0) {
      state.SkipWithError(engine < 0 ? "our decode failed" : "whisper-cli failed");
      return;
    }
    engineTotal += engine;
    cliTotal += cli;
    state.SetIterationTime(engine / 1000.0);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["threads"] = threads;
  state.counters["engine_ms"] = engineTotal / iterations;
  state.counters["whisper_cli_ms"] = cliTotal / iterations;
  state.counters["ratio"] = engineTotal / cliTotal;
}

BENCHMARK(BM_WhisperEngineAgainstWhisperCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both sides decode with this many threads (the test fixtures would otherwise pick two).
  if (!qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) qputenv("PELLUMAR_DECODE_THREADS", "4");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
