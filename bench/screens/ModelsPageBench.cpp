// The Models page is worked out afresh on every change the model manager publishes, a download's
// progress included: one evaluation over the 25 cards, with one download running and two models
// installed, should stay under 2 ms; so should the evaluation with the rows made into the maps
// the QML reads.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "screens/settingswindow/ModelsPageModel.h"

namespace {

pellumar::app::ModelsPageInputs busyPage() {
  using pellumar::EngineIdentifiers::whisperLargeV3Turbo;
  using pellumar::EngineIdentifiers::whisperSmall;
  pellumar::app::ModelsPageInputs inputs;
  inputs.whisperModels = pellumar::VerifiedModelCatalog::allModels();
  inputs.engines = pellumar::VerifiedEngineCatalog::engines();
  inputs.installedModelIDs = {whisperSmall};
  inputs.activeEngineID = whisperSmall;
  inputs.downloads[whisperLargeV3Turbo] = {0.5, false, false};
  return inputs;
}

void BM_EvaluateThePage(benchmark::State& state) {
  const auto inputs = busyPage();
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto page = pellumar::app::ModelsPageRules::evaluate(inputs);
    times.stop();
    benchmark::DoNotOptimize(page);
  }
  pellumar::bench::verdict("Models page evaluation, p99", pellumar::bench::number("%.3f ms", times.p99()),
                           "against a 60 Hz frame's 16.7 ms", "under 2 ms", times.p99() < 2);
}
BENCHMARK(BM_EvaluateThePage)->Unit(benchmark::kMicrosecond);

void BM_PublishThePageToItsQml(benchmark::State& state) {
  pellumar::InMemorySettingsStore defaults;
  pellumar::app::ModelsPageModel model(defaults, {});
  const auto inputs = busyPage();
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    model.setInputs(inputs);
    benchmark::DoNotOptimize(model.voiceGroups());
    times.stop();
  }
  pellumar::bench::verdict("Models page published to its QML, p99", pellumar::bench::number("%.3f ms", times.p99()),
                           "against a 60 Hz frame's 16.7 ms", "under 2 ms", times.p99() < 2);
}
BENCHMARK(BM_PublishThePageToItsQml)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
