// The Models page is worked out afresh on every change the model manager publishes, a download's
// progress included: one evaluation over the 25 cards, with one download running and two models
// installed, should stay under 2 ms; so should the evaluation with the rows made into the maps
// the QML reads.
#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    auto page = pellumar::app::ModelsPageRules::evaluate(inputs);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_EvaluateThePage)->Unit(benchmark::kMicrosecond);

void BM_PublishThePageToItsQml(benchmark::State& state) {
  pellumar::InMemorySettingsStore defaults;
  pellumar::app::ModelsPageModel model(defaults, {});
  const auto inputs = busyPage();
  for (auto _ : state) {
    model.setInputs(inputs);
    benchmark::DoNotOptimize(model.voiceGroups());
  }
}
BENCHMARK(BM_PublishThePageToItsQml)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
