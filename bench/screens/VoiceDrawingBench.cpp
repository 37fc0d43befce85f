// Time of one frame of the voice drawing: the dot plate's step for each style and mode on the
// overlay's two capsule grids, 85 × 15 (the 268 × 44 bar at pitch 3.2) and 65 × 11 (the loops
// capsule at pitch 4.2), reported as the median and the 99th percentile of single frames, with
// the number of heap allocations per frame once the plate has settled; the cpu_ figures are the
// thread's own processor time, without the waits of a loaded machine. Goal: p99 under 0.5 ms
// and no allocation in a steady frame. A second benchmark gives the braid's fixed steps per
// second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "screens/overlay/drawing/VornBraid.h"
#include "screens/overlay/drawing/VornDotPlate.h"

#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/ThreadCpuTime.h"
#include "support/Verdict.h"

// Every heap allocation of the process is counted, so that a frame that allocates shows.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using pellumar::app::VornBraid;
using pellumar::app::VornDotMatrixLayout;
using pellumar::app::VornDotMatrixMode;
using pellumar::app::VornDotPlate;
using pellumar::app::VornDotStyle;
using pellumar::bench::percentile;
using pellumar::bench::threadCpuMicroseconds;

constexpr double frame = 1.0 / 60;
constexpr double startDate = 819'100'000.0;  // seconds since 1 January 2001 UTC, as frames carry

// The rows a capsule of the grid's height leaves above and below the middle row at each column.
std::vector<double> capsuleReach(int columns, int rows) {
  const double radius = rows / 2.0;
  std::vector<double> reach(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    const double fromEnd = std::min(c, columns - 1 - c) + 0.5;
    const double inset = std::max(radius - fromEnd, 0.0);
    reach[static_cast<std::size_t>(c)] =
        std::min(std::sqrt(std::max(radius * radius - inset * inset, 0.0)), static_cast<double>(rows / 2));
  }
  return reach;
}

// Speech-like input: syllables of about 0.2 s with pauses, the bands shifting with the level.
void speech(int frameIndex, double& level, std::vector<double>& bands) {
  const double t = frameIndex * frame;
  level = std::max(0.0, std::sin(t * 15.7)) * (0.5 + 0.4 * std::sin(t * 1.3));
  for (std::size_t b = 0; b < bands.size(); ++b) {
    bands[b] = level * (0.5 + 0.5 * std::sin(t * 3 + static_cast<double>(b)));
  }
}

void plateFrame(benchmark::State& state) {
  const auto style = static_cast<VornDotStyle>(state.range(0));
  const auto mode = static_cast<VornDotMatrixMode>(state.range(1));
  const VornDotMatrixLayout layout = state.range(2) == 0 ? VornDotMatrixLayout{85, 15, 3.2, 2.2}
                                                         : VornDotMatrixLayout{65, 11, 4.2, 2.2};
  const std::vector<double> reach = capsuleReach(layout.columns, layout.rows);
  std::vector<double> bands(17, 0.0);
  double level = 0;
  VornDotPlate plate;
  int index = 0;
  const auto next = [&] {
    speech(index, level, bands);
    plate.step(startDate + index * frame, mode, style, layout, std::span<const double>(reach), std::nullopt,
               bands, level, false, false);
    ++index;
  };
  // Settle: the entrance, the first ripples and fronts, the braid's buffers.
  for (int i = 0; i < 240; ++i) next();

  std::vector<double> microseconds;
  microseconds.reserve(1 << 20);
  std::vector<double> cpuMicroseconds;
  cpuMicroseconds.reserve(1 << 20);
  const long allocationsBefore = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMicroseconds();
    next();
    const double cpu = threadCpuMicroseconds() - cpuStart;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(plate.glow().data());
    if (microseconds.size() < microseconds.capacity()) {
      microseconds.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
      cpuMicroseconds.push_back(cpu);
    }
    ++frames;
  }
  const long allocated = allocations.load() - allocationsBefore;
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  state.counters["cpu_p50_us"] = percentile(cpuMicroseconds, 0.50);
  state.counters["cpu_p99_us"] = percentile(cpuMicroseconds, 0.99);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocated) / static_cast<double>(frames) : 0;
  {
    using pellumar::bench::number;
    const double p99 = percentile(microseconds, 0.99) / 1e3;
    // One verdict for every style, mode and grid: the worst of them.
    static double worstP99 = 0;
    static long allocations = 0;
    static std::string worstCase;
    if (p99 > worstP99) {
      worstP99 = p99;
      worstCase = number("style %d, mode %d, grid %d", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
    }
    allocations += allocated;
    pellumar::bench::verdict("voice drawing frame, the worst p99 of every style, mode and grid",
                             number("%.3f ms (%s), %ld steady allocations in all", worstP99, worstCase.c_str(), allocations),
                             "against a 60 Hz frame's 16.7 ms", "under 0.5 ms and no allocation",
                             worstP99 < 0.5 && allocations == 0);
  }
}

void braidSteps(benchmark::State& state) {
  VornBraid braid;
  int index = 0;
  for (auto _ : state) {
    braid.stepOnce(0.5 + 0.4 * std::sin(index++ * 0.05));
    benchmark::DoNotOptimize(braid.cool());
  }
  state.SetItemsProcessed(state.iterations());
}

void allStylesAndModes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"style", "mode", "grid"});
  for (int grid = 0; grid < 2; ++grid) {
    for (int style = 0; style < 5; ++style) {
      for (int mode = 0; mode < 4; ++mode) benchmark->Args({style, mode, grid});
    }
  }
}

}  // namespace

// style: 0 strands, 1 loops, 2 waveform, 3 spectrum, 4 pulse; mode: 0 voice, 1 working,
// 2 finished, 3 failed; grid: 0 is 85 × 15, 1 is 65 × 11.
BENCHMARK(plateFrame)->Apply(allStylesAndModes)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.2, 0.001));
BENCHMARK(braidSteps)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
