// Time of one painted frame of the dot matrix: the plate's step and the batched paint into an
// image, for each style and mode on the overlay's two capsule grids, the 268 × 44 bar (85 × 15
// dots at pitch 3.2), a 65 × 11 grid at pitch 4.2 and the listening row's 5 × 5 voice matrix in its
// 15 × 15 points, reported as the median and the 99th
// percentile of single frames with the fills a frame takes; the cpu_ figures are the thread's own
// processor time, without the waits of a loaded machine. Goal: p99 under 2 ms, far below a
// 60 Hz frame's 16.7 ms, and at most 165 fills whatever the grid.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "VornDotMatrixPainter.h"
#include "VornDotMatrixView.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/ThreadCpuTime.h"
#include "support/Verdict.h"

namespace {

using pellumar::app::VornDotMatrixFrame;
using pellumar::app::VornDotMatrixMode;
using pellumar::app::VornDotMatrixPainter;
using pellumar::app::VornDotMatrixView;
using pellumar::app::VornDotPlate;
using pellumar::app::VornDotStyle;
using pellumar::bench::percentile;
using pellumar::bench::threadCpuMicroseconds;

constexpr double frame = 1.0 / 60;
constexpr double startDate = 819'100'000.0;

void speech(int frameIndex, double& level, std::vector<double>& bands) {
  const double t = frameIndex * frame;
  level = std::max(0.0, std::sin(t * 15.7)) * (0.5 + 0.4 * std::sin(t * 1.3));
  for (std::size_t b = 0; b < bands.size(); ++b) {
    bands[b] = level * (0.5 + 0.5 * std::sin(t * 3 + static_cast<double>(b)));
  }
}

void paintedFrame(benchmark::State& state) {
  VornDotMatrixFrame look;
  // The bar fills its 268 × 44 capsule with dots at pitch 3.2; the small grid is a fixed 65 × 11;
  // the listening row leads with a fixed 5 × 5 at pitch 3.2, redrawn at every frame while it hears.
  if (state.range(2) == 0) {
    look.size = QSizeF(268, 44);
    look.configured = {0, 0, 3.2, 2.2};
  } else if (state.range(2) == 2) {
    look.size = QSizeF(2.2 + 3.2 * 4, 2.2 + 3.2 * 4);
    look.configured = {5, 5, 3.2, 2.2};
  } else {
    look.size = QSizeF(2.2 + 4.2 * 64, 2.2 + 4.2 * 10);
    look.configured = {65, 11, 4.2, 2.2};
  }
  look.style = static_cast<VornDotStyle>(state.range(0));
  look.mode = static_cast<VornDotMatrixMode>(state.range(1));
  look.tint = Qt::white;
  look.glow = QColor(0x60, 0xA5, 0xFA);
  look.alarmTint = QColor(239, 75, 75);
  look.textColor = Qt::white;
  QImage image(look.size.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  VornDotPlate plate;
  VornDotMatrixPainter painter;
  std::vector<double> bands(17, 0.0);
  double level = 0;
  int index = 0;
  int fills = 0;
  int mostFills = 0;
  const auto next = [&] {
    speech(index, level, bands);
    image.fill(VornDotMatrixView::face());
    QPainter p(&image);
    fills = painter.paint(p, look, plate, {startDate + index * frame, bands, level, false, false});
    mostFills = std::max(mostFills, fills);
    ++index;
  };
  for (int i = 0; i < 120; ++i) next();

  std::vector<double> microseconds;
  microseconds.reserve(1 << 18);
  std::vector<double> cpuMicroseconds;
  cpuMicroseconds.reserve(1 << 18);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMicroseconds();
    next();
    const double cpu = threadCpuMicroseconds() - cpuStart;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(image.constBits());
    if (microseconds.size() < microseconds.capacity()) {
      microseconds.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
      cpuMicroseconds.push_back(cpu);
    }
  }
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  state.counters["cpu_p50_us"] = percentile(cpuMicroseconds, 0.50);
  state.counters["cpu_p99_us"] = percentile(cpuMicroseconds, 0.99);
  state.counters["most_fills"] = mostFills;
  {
    using pellumar::bench::number;
    const double p99 = percentile(microseconds, 0.99) / 1e3;
    // One verdict for every style, mode and grid: the worst of them.
    static double worstP99 = 0;
    static int worstFills = 0;
    static std::string worstCase;
    if (p99 > worstP99) {
      worstP99 = p99;
      worstCase = number("style %d, mode %d, grid %d", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
    }
    worstFills = std::max(worstFills, mostFills);
    pellumar::bench::verdict("dot matrix frame, the worst p99 of every style, mode and grid",
                             number("%.3f ms (%s), at most %d fills", worstP99, worstCase.c_str(), worstFills),
                             "against a 60 Hz frame's 16.7 ms", "under 2 ms and at most 165 fills",
                             worstP99 < 2 && worstFills <= 165);
  }
}

void allStylesAndModes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"style", "mode", "grid"});
  for (int grid = 0; grid < 3; ++grid) {
    for (int style = 0; style < 5; ++style) {
      for (int mode = 0; mode < 4; ++mode) benchmark->Args({style, mode, grid});
    }
  }
}

// The listening row's 5 × 5 matrix drawn with its discs stamped, as the painter draws by default,
// and with every disc worked out afresh, side by side: the two painters take turns on the same
// voice, frame after frame, so that both see the same load. Only the painting is timed, in the
// thread's processor time; the plates are stepped alike by both. `betweenWindowFrames` writes over
// more memory than the processor's caches hold before each frame, as the X server and the rest of
// the program do in the display step between two frames of a window. Goal: hot, the stamped frame
// no dearer than the fresh one, in every style that stamps (the loops look draws its growing discs
// afresh either way); between window frames, where the view draws, the fresh frame no dearer.
void compareStampedAndFresh(benchmark::State& state, bool betweenWindowFrames) {
  VornDotMatrixFrame look;
  look.size = QSizeF(2.2 + 3.2 * 4, 2.2 + 3.2 * 4);
  look.configured = {5, 5, 3.2, 2.2};
  look.style = static_cast<VornDotStyle>(state.range(0));
  look.mode = VornDotMatrixMode::voice;
  look.tint = Qt::white;
  look.glow = QColor(0x60, 0xA5, 0xFA);
  look.alarmTint = QColor(239, 75, 75);
  look.textColor = Qt::white;
  VornDotPlate stampedPlate;
  VornDotPlate freshPlate;
  VornDotMatrixPainter stamped;
  VornDotMatrixPainter fresh;
  fresh.setStampsDiscs(false);
  std::vector<double> bands(17, 0.0);
  double level = 0;
  int index = 0;
  std::vector<double> stampedMicroseconds;
  std::vector<double> freshMicroseconds;
  stampedMicroseconds.reserve(1 << 18);
  freshMicroseconds.reserve(1 << 18);
  bool same = true;
  // Larger than the last-level cache of the machines the benches run on.
  std::vector<std::uint8_t> elsewhere(betweenWindowFrames ? std::size_t{64} << 20 : 0);
  std::uint8_t pass = 0;
  const auto draw = [&](VornDotMatrixPainter& painter, VornDotPlate& plate, std::vector<double>& times) {
    if (betweenWindowFrames) {
      std::memset(elsewhere.data(), ++pass, elsewhere.size());
      benchmark::ClobberMemory();
    }
    const double start = threadCpuMicroseconds();
    painter.render(look, plate, {startDate + index * frame, bands, level, false, false}, 1.0);
    const double cpu = threadCpuMicroseconds() - start;
    benchmark::DoNotOptimize(painter.picture().constBits());
    if (times.size() < times.capacity()) times.push_back(cpu);
  };
  for (auto _ : state) {
    speech(index, level, bands);
    // The order turns each frame, so that neither always runs on a warm cache.
    if (index % 2 == 0) {
      draw(stamped, stampedPlate, stampedMicroseconds);
      draw(fresh, freshPlate, freshMicroseconds);
    } else {
      draw(fresh, freshPlate, freshMicroseconds);
      draw(stamped, stampedPlate, stampedMicroseconds);
    }
    same = same && stamped.picture() == fresh.picture();
    ++index;
  }
  const double stampedP50 = percentile(stampedMicroseconds, 0.50);
  const double freshP50 = percentile(freshMicroseconds, 0.50);
  state.counters["stamped_cpu_p50_us"] = stampedP50;
  state.counters["fresh_cpu_p50_us"] = freshP50;
  state.counters["ratio"] = freshP50 > 0 ? stampedP50 / freshP50 : 0;
  state.counters["same_pixels"] = same ? 1 : 0;
  using pellumar::bench::number;
  if (betweenWindowFrames) {
    pellumar::bench::verdict(
        number("listening row's 5 x 5 frame between window frames with discs worked out afresh, style %d, cpu p50",
               static_cast<int>(state.range(0))),
        number("%.2f us, %s pixels", freshP50, same ? "the same" : "different"),
        number("stamped discs: %.2f us (%.2fx)", stampedP50, freshP50 > 0 ? stampedP50 / freshP50 : 0),
        "no dearer, the same pixels", same && freshP50 <= stampedP50);
    return;
  }
  pellumar::bench::verdict(
      number("listening row's 5 x 5 frame with stamped discs, style %d, cpu p50", static_cast<int>(state.range(0))),
      number("%.2f us, %s pixels", stampedP50, same ? "the same" : "different"),
      number("every disc worked out afresh: %.2f us (%.2fx)", freshP50, freshP50 > 0 ? stampedP50 / freshP50 : 0),
      "no dearer, the same pixels", same && stampedP50 <= freshP50);
}

void stampedAgainstFresh(benchmark::State& state) { compareStampedAndFresh(state, false); }
void stampedAgainstFreshBetweenWindowFrames(benchmark::State& state) { compareStampedAndFresh(state, true); }

}  // namespace

BENCHMARK(stampedAgainstFresh)->ArgName("style")->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));
// Each of its frames first writes over 64 MiB: a round of both painters takes some 11 ms, so about
// fifty rounds a style.
BENCHMARK(stampedAgainstFreshBetweenWindowFrames)->ArgName("style")->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));

// style: 0 strands, 1 loops, 2 waveform, 3 spectrum, 4 pulse; mode: 0 voice, 1 working,
// 2 finished, 3 failed; grid: 0 is the 268 × 44 bar (85 × 15), 1 is 65 × 11 at pitch 4.2, 2 is the
// listening row's 5 × 5 in 15 × 15.
BENCHMARK(paintedFrame)->Apply(allStylesAndModes)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.2, 0.001));

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
