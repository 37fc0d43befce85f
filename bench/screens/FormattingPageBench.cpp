// The Formatting page is worked out afresh after every choice on it and every refresh of the
// model manager: one drawing (levels, model menu and its explanation, four tone rows) should
// stay under 1 ms whether no formatting model or all seven are installed, and never look at the
// disk, which only a refresh does. The "disk looks" counter must stay at 0.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QCoreApplication>
#include <memory>

#include "screens/formatting/FormattingPageModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "screens/settings/SettingsViewModel.h"

namespace {

using pellumar::VornPolishModelChoice;

void BM_DrawTheFormattingPage(benchmark::State& state) {
  auto defaults = std::make_shared<pellumar::InMemorySettingsStore>();
  pellumar::app::FormattingModelChoices::Installed installed;
  if (state.range(0) > 0) {
    for (const VornPolishModelChoice choice : pellumar::VornPolishModelChoices::allCases) {
      if (pellumar::VornPolishModelChoices::isDownloadedModel(choice)) installed.insert(choice);
    }
  }
  pellumar::VornPolishPreferences::save(VornPolishModelChoice::qwen35_2b, *defaults);
  pellumar::app::SettingsViewModel::Services services;
  services.defaults = defaults;
  services.standardStore = defaults;
  pellumar::app::SettingsViewModel settings(std::move(services), pellumar::app::SettingsViewModel::Initial{},
                                            pellumar::app::SettingsViewModel::Callbacks{});
  int diskLooks = 0;
  pellumar::app::FormattingPageModel::Sources sources;
  sources.installedChoices = [&] {
    ++diskLooks;
    return installed;
  };
  // Every model runs here and the local text model is offered, as on a computer that has it all.
  sources.unsupportedReason = [](pellumar::VornPolishModelChoice) { return QString(); };
  sources.textModelBytes = [] { return std::optional<qint64>(1'100'000'000); };
  pellumar::app::FormattingPageModel page(*defaults, settings, std::move(sources));
  diskLooks = 0;
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    page.redraw();
    benchmark::DoNotOptimize(page.modelOptions());
    times.stop();
  }
  state.counters["installed"] = static_cast<double>(installed.size());
  state.counters["disk looks"] = diskLooks;
  using pellumar::bench::number;
  pellumar::bench::verdict(number("Formatting page redraw, %d models installed, p99", static_cast<int>(installed.size())),
                           number("%.3f ms, %d looks at the disk", times.p99(), diskLooks),
                           "against a 60 Hz frame's 16.7 ms", "under 1 ms and no look at the disk",
                           times.p99() < 1 && diskLooks == 0);
}
BENCHMARK(BM_DrawTheFormattingPage)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
