// The cost of one permission-watch tick of the settings model: the microphone question to the
// sound server, the accessibility bus and the display's input extension, asked on the main
// thread as the watch's timer does once a second. Goal: under 5 ms. Run it in a desktop session
// (testing/data/with-desktop-session.sh) to measure the real services; without them it measures
// the refusals.
#include <benchmark/benchmark.h>

#include <memory>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/input/EventTap.h"
#include "screens/settings/DesktopSettingsServices.h"

namespace {

using namespace pellumar;

void BM_PermissionTick(benchmark::State& state) {
  auto services = app::desktopSettingsServices(platform::makeEventTapService());
  services.defaults = std::make_shared<InMemorySettingsStore>();
  services.standardStore = std::make_shared<InMemorySettingsStore>();
  services.launchAtLogin.reset();
  app::SettingsViewModel model(std::move(services), {}, {});
  for (auto _ : state) {
    model.refreshSystemStatus();
    benchmark::DoNotOptimize(model.microphoneStatus());
  }
  state.counters["microphoneAllowed"] = model.microphoneStatus() == app::PermissionStatus::allowed;
  state.counters["accessibilityAllowed"] = model.accessibilityStatus() == app::PermissionStatus::allowed;
}
BENCHMARK(BM_PermissionTick)->Unit(benchmark::kMillisecond);

}  // namespace
