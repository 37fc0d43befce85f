// A whole recording goes to the ONNX runner as one tensor (Cohere's encoder input): the time of a
// `put` of 8, 16, 32 and 64 MB of floats through the runner process, from the call to its answer.
// Each round puts every size once, in an order turned by one each round, and each figure is the
// median of its rounds. The peer of the 64 MB figure is the 16 MB one: a linear framing keeps the
// time per megabyte within the memory's own slowing from one size to the other (at most twice
// here), where a framing that joins everything buffered at each chunk quadruples it. 8 MB is shown
// as well; it fits the processor's cache, so its time per megabyte is lower still.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "pellumar/platform/onnx/OnnxSession.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

constexpr std::size_t mebibyte = 1024 * 1024;
const std::size_t sizesMiB[] = {8, 16, 32, 64};

void BM_PutThroughTheRunner(benchmark::State& state) {
  auto location = platform::locateOnnxRunner();
  if (!location) {
    state.SkipWithError(qPrintable(location.error().description()));
    return;
  }
  auto onnx = platform::makeOnnxRunnerEnvironment(*location);
  const std::vector<float> samples(64 * mebibyte / sizeof(float), 0.25f);
  // The runner's start is no part of a put.
  const float one[] = {1.0f};
  if (auto warm = onnx->createTensor({1}, std::span<const float>(one)); !warm) {
    state.SkipWithError(qPrintable(warm.error().description()));
    return;
  }
  std::map<std::size_t, std::vector<double>> seconds;
  int round = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(sizesMiB); ++i) {
      const std::size_t size = sizesMiB[(i + static_cast<std::size_t>(round)) % std::size(sizesMiB)];
      const std::size_t count = size * mebibyte / sizeof(float);
      const auto begun = Clock::now();
      auto tensor = onnx->createTensor({1, static_cast<std::int64_t>(count)},
                                       std::span<const float>(samples.data(), count));
      seconds[size].push_back(std::chrono::duration<double>(Clock::now() - begun).count());
      if (!tensor) {
        state.SkipWithError(qPrintable(tensor.error().description()));
        return;
      }
    }
    ++round;
  }
  for (const std::size_t size : sizesMiB) {
    state.counters[std::to_string(size) + " MB s"] = bench::percentile(seconds[size], 0.5);
  }
  const double quarter = bench::percentile(seconds[16], 0.5);
  const double large = bench::percentile(seconds[64], 0.5);
  const double perMegabyte = (large / 64) / (quarter / 16);
  bench::verdict("put of 64 MB through the ONNX runner",
                 bench::number("%.3f s", large) + bench::number(" (8 MB %.3f s, ", bench::percentile(seconds[8], 0.5)) +
                     bench::number("32 MB %.3f s)", bench::percentile(seconds[32], 0.5)),
                 bench::number("16 MB %.3f s; time per MB at 64 MB %.2fx that at 16 MB", quarter, perMegabyte),
                 "under 1 s, per MB at most 2x", large < 1.0 && perMegabyte <= 2.0);
}
BENCHMARK(BM_PutThroughTheRunner)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
