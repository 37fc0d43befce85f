// What the speech recogniser adds to a transcription: 30 s of audio through
// SpeechRecognizer::transcribe (copy of the samples, its serial queue, the cancellation relay,
// the future and the transcript) against the same runtime adapter called directly, alternately in
// one loop with the order turning each round, on the generated 110M folder in CTC mode. The
// figure is the median over rounds of each round's ratio, so that a busy machine slowing one
// stretch of rounds slows both sides of them alike. The goal is an overhead under 2 %. The generated
// model decodes far faster than a real one, so its calls are the harshest case for a fixed cost.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <vector>

#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"
#include "pellumar/tidewright/runtimes/RuntimeFactory.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar::TidewrightAudio;
using pellumar::bench::number;

// Speech-like noise, the same every run.
std::vector<float> noise(size_t count) {
  std::vector<float> samples(count);
  uint32_t state = 0x12345678u;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    samples[i] = 0.3f * white * static_cast<float>(0.5 + 0.5 * std::sin(static_cast<double>(i) / 800.0));
  }
  return samples;
}

void BM_RecognizerOverBareRuntime(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("110m"));
  QDir().mkpath(folder);
  if (!pellumar::testing::writeTiny110MFolder(folder)) {
    state.SkipWithError("could not write the generated folder");
    return;
  }
  auto selection = RuntimeSelection::resolve(AsrModel::parakeetCtc110M(), DecodingMode::ctc);
  auto runtime = RuntimeFactory::make(*selection, folder, ComputeUnits::cpu, dir.filePath(QStringLiteral("cache")), {});
  if (!runtime) {
    state.SkipWithError(rendering(runtime.error()).toStdString().c_str());
    return;
  }
  auto recognizer = SpeechRecognizer::overRuntime(*runtime, AsrModel::parakeetCtc110M());
  const std::vector<float> samples = noise(480'000);
  // Both sides load what the first call needs before anything is timed.
  if (!(*runtime)->warmUp() || !recognizer->prepare({}).result()) {
    state.SkipWithError("the warm-up failed");
    return;
  }

  std::vector<double> bare;
  std::vector<double> through;
  std::vector<double> ratios;
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool direct = (turn + round) % 2 == 0;
      const auto start = std::chrono::steady_clock::now();
      if (direct) {
        auto result = (*runtime)->transcribe(samples, RuntimeRequest{});
        benchmark::DoNotOptimize(result);
        if (!result) state.SkipWithError("the bare call failed");
      } else {
        auto result = recognizer->transcribe(samples, false, {}).result();
        benchmark::DoNotOptimize(result);
        if (!result) state.SkipWithError("the recogniser's call failed");
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      (direct ? bare : through).push_back(ms);
    }
    ratios.push_back(through.back() / bare.back());
    ++round;
  }
  const double bareMedian = pellumar::bench::percentile(bare, 0.5);
  const double throughMedian = pellumar::bench::percentile(through, 0.5);
  const double overhead = pellumar::bench::percentile(ratios, 0.5) - 1.0;
  state.counters["bare_ms"] = bareMedian;
  state.counters["recognizer_ms"] = throughMedian;
  state.counters["overhead_percent"] = overhead * 100.0;
  pellumar::bench::verdict("Speech recogniser over a bare runtime call (30 s)",
                           number("%.2f ms median, ", throughMedian) + number("%+.2f %% overhead (median paired ratio)", overhead * 100.0),
                           number("bare runtime call: %.2f ms median", bareMedian), "under 2 % overhead",
                           overhead < 0.02);
}
BENCHMARK(BM_RecognizerOverBareRuntime)->Unit(benchmark::kMillisecond)->Iterations(pellumar::bench::unlessBrief(100, 3));

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
