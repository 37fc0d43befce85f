// Decode time of 10 s of speech through our Whisper decoding path against whisper.cpp's own
// whisper-cli, on the same generated model (the real tiny model's shapes) and thread count,
// measured in one run and reported as a ratio (goal: at most 1.05). Both sides load the model
// and decode the recording once per iteration; whisper-cli also pays for starting its process.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "SpeechFixtures.h"
#include "TinyWhisperModel.h"
#include "pellumar/runtime/AudioSampleLoader.h"
#include "pellumar/runtime/WhisperNative.h"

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
  std::vector<float> samples;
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
    QString error;
    if (!SpeechFixtures::run("sox", {fixtures.speechWav16k, fixtures.speechWav16k, fixtures.speechWav16k, "-r", "16000",
                                     "-c", "1", "-b", "16", tenSeconds, "trim", "0", "10"},
                             &error)) {
      problem = error;
      return;
    }
    auto loaded = pellumar::AudioSampleLoader::load16kHzMonoFloatSamples(tenSeconds);
    if (!loaded) {
      problem = loaded.error().description();
      return;
    }
    samples = std::move(loaded).value();
  }
};

double engineMilliseconds(const Setup& setup, int threads) {
  QElapsedTimer timer;
  timer.start();
  pellumar::WhisperNative::silenceLibraryLog();
  auto context = pellumar::WhisperNative::Context::load(setup.model, pellumar::WhisperNative::contextOptionsFromEnvironment());
  if (!context) return -1;
  // The engine's own decoding choices for a model below 300 MB: five beams, the half-second
  // lead-in of silence, timestamps on.
  std::vector<float> padded(8000, 0.0f);
  padded.insert(padded.end(), setup.samples.begin(), setup.samples.end());
  pellumar::WhisperNative::DecodeParameters parameters;
  parameters.beamSearch = true;
  parameters.beamSize = 5;
  parameters.threads = threads;
  parameters.language = "en";
  parameters.deadline = pellumar::WhisperNative::Clock::now() + std::chrono::seconds(120);
  const auto segments = pellumar::WhisperNative::decode(*context, padded, parameters);
  benchmark::DoNotOptimize(segments);
  return segments ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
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
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
