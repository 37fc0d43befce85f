// The time of a detailed decode through our Parakeet C interface (file checks aside: the model is
// loaded once; what is timed is the call an engine makes for each dictation, with its words, times,
// confidences and JSON) against a bare parakeet_full of the same 10 s of audio on the same model
// and thread count, in the pinned tree's own library. Goal: at most 1.03 times the bare call.
//
// Both sides run in one loop, one after the other in each round and in turn first, so that they
// meet the machine alike; each has a context of its own on the same file. The model has the
// generated model's tilted joint (a piece about every 80 ms, as speech gives) on a mid-sized
// encoder; PELLUMAR_PARAKEET_BENCH_V3=1 takes parakeet-tdt-0.6b-v3's real widths and depth
// instead (a 1.2 GB file, seconds per decode). The thread count is the one our layer would choose,
// fixed for both through PELLUMAR_DECODE_THREADS (2 unless set).
#include <benchmark/benchmark.h>

#include <parakeet.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetCapi.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

constexpr int kRate = 16000;
constexpr double kGoal = 1.03;

bool realShapes() { return qEnvironmentVariableIntValue("PELLUMAR_PARAKEET_BENCH_V3") == 1; }

pellumar::testing::TinyParakeetShape benchShape() {
  if (realShapes()) return pellumar::testing::TinyParakeetShape::realV3();
  pellumar::testing::TinyParakeetShape shape;
  shape.vocabularySize = 1024;
  shape.audioContext = 5000;
  shape.audioState = 512;
  shape.audioHeads = 8;
  shape.audioLayers = 6;
  shape.mels = 128;
  shape.fftSize = 512;
  shape.windowSize = 400;
  shape.subsamplingChannels = 128;
  shape.convolutionKernel = 9;
  shape.predictionWidth = 320;
  shape.maxTokensPerStep = 10;
  shape.halfPrecision = true;
  return shape;
}

std::vector<float> speechLikeSound(double seconds) {
  return pellumar::bench::speechLikeSound(seconds, 7, 0.02);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParakeetLayerOverBareFull(benchmark::State& state) {
  if (!qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) qputenv("PELLUMAR_DECODE_THREADS", "2");
  const int threads = qEnvironmentVariableIntValue("PELLUMAR_DECODE_THREADS");
  QTemporaryDir folder;
  const QByteArray model = (folder.path() + "/ggml-parakeet-bench.bin").toUtf8();
  if (!pellumar::testing::writeTinyParakeetModel(QString::fromUtf8(model), benchShape())) {
    state.SkipWithError("cannot write the model");
    return;
  }
  parakeet_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
  parakeet_context* bare = parakeet_init_from_file_with_params(model.constData(), parakeet_context_default_params());
  parakeet_capi_context* ours = parakeet_capi_load(model.constData());
  if (!bare || !ours) {
    state.SkipWithError("cannot load the model");
    if (bare) parakeet_free(bare);
    parakeet_capi_free(ours);
    return;
  }
  const auto audio = speechLikeSound(10.0);
  const auto count = static_cast<int32_t>(audio.size());
  parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
  params.n_threads = threads;

  const auto runBare = [&] {
    const auto start = std::chrono::steady_clock::now();
    const int status = parakeet_full(bare, params, audio.data(), count);
    benchmark::DoNotOptimize(status);
    return millisecondsSince(start);
  };
  const auto runOurs = [&] {
    const auto start = std::chrono::steady_clock::now();
    char* json = parakeet_capi_transcribe_pcm_batch_json(ours, audio.data(), &count, 1, kRate, 0);
    const double ms = millisecondsSince(start);
    benchmark::DoNotOptimize(json);
    parakeet_capi_free_string(json);
    return ms;
  };
  // Once each first: the first decode touches every buffer for the first time.
  runBare();
  runOurs();

  std::vector<double> bareTimes;
  std::vector<double> ourTimes;
  bool bareFirst = true;
  for (auto _ : state) {
    if (bareFirst) {
      bareTimes.push_back(runBare());
      ourTimes.push_back(runOurs());
    } else {
      ourTimes.push_back(runOurs());
      bareTimes.push_back(runBare());
    }
    bareFirst = !bareFirst;
  }
  parakeet_free(bare);
  parakeet_capi_free(ours);

  const double bareMedian = pellumar::bench::percentile(bareTimes, 0.5);
  const double ourMedian = pellumar::bench::percentile(ourTimes, 0.5);
  const double ratio = ourMedian / bareMedian;
  state.counters["bare_ms"] = bareMedian;
  state.counters["ours_ms"] = ourMedian;
  state.counters["ratio"] = ratio;
  using pellumar::bench::number;
  pellumar::bench::verdict("our Parakeet layer over a bare parakeet_full, 10 s of audio, median",
                           number("%.2f ms (%.3fx)", ourMedian, ratio),
                           number("peer: bare parakeet_full %.2f ms on %d threads", bareMedian, threads),
                           number("at most %.2fx", kGoal), ratio <= kGoal);
}
// Rounds of both sides: a decode on the real shapes takes seconds.
BENCHMARK(BM_ParakeetLayerOverBareFull)->Iterations(pellumar::bench::unlessBrief(realShapes() ? 6 : 20, 2))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
