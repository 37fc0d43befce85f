// Time of one computation of the Shortcuts screen's tile metrics at its worst case: shortcuts so
// long that no key size fits, so that every size from 72 down to the smallest is measured for
// every label, with the system font as the screen measures it. Goal: under 1 ms.

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QGuiApplication>

#include "screens/shortcuts/ShortcutTileMetrics.h"

namespace {

using pellumar::app::ShortcutTileMetrics;

void WorstCaseMetrics(benchmark::State& state) {
  const QStringList combos{"Ctrl+Alt+Shift+Super+Forward Delete", "Ctrl+Alt+Shift+Super+Page Down",
                           "Ctrl+Alt+Shift+Super+Backspace", "Ctrl+Alt+Shift+Super+Return"};
  const std::vector<ShortcutTileMetrics::Header> headers{
      {"Hands-free", "Press to start, again to insert", 0},
      {"Paste latest dictation", "Re-inserts your last dictation", 0},
      {"Hold to dictate", "Hold and release, or double-tap to lock", 48},
      {"Edit selection", "Select text, then say the change", 0},
  };
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    const auto metrics = ShortcutTileMetrics::make(400, 12, 2, false, std::nullopt, combos, headers,
                                                   ShortcutTileMetrics::systemFontWidth);
    times.stop();
    benchmark::DoNotOptimize(metrics);
  }
  pellumar::bench::verdict("worst-case shortcut tiles, p99", pellumar::bench::number("%.3f ms", times.p99()),
                           "against a 60 Hz frame's 16.7 ms", "under 1 ms", times.p99() < 1);
}
BENCHMARK(WorstCaseMetrics)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
