// The cost of one permission-watch tick of the settings model: the microphone question to the
// sound server, the accessibility bus and the display's input extension, asked on the main
// thread as the watch's timer does once a second. Goal: under 5 ms. Run it in a desktop session
// (testing/data/with-desktop-session.sh) to measure the real services; outside one it says it
// cannot measure and fails, rather than timing the refusals. Its peer: the watch's own period (1 s).
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <memory>
#include <optional>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/desktop/DisplayAvailability.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

// What a desktop session gives that the tick asks: a display, a session bus (the accessibility bus is
// found through it) and a sound server; nothing when all are there.
std::optional<QString> missingSession() {
  if (const auto display = platform::missingX11Display()) return display;
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return QStringLiteral("no session bus");
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (qEnvironmentVariableIsEmpty("PULSE_SERVER") && (runtime.isEmpty() || !QFileInfo::exists(runtime + "/pulse/native")))
    return QStringLiteral("no sound server");
  return std::nullopt;
}

void BM_PermissionTick(benchmark::State& state) {
  if (const auto missing = missingSession()) {
    state.SkipWithError(qPrintable(QStringLiteral("cannot measure outside a desktop session: %1; run it in "
                                                  "testing/data/with-desktop-session.sh")
                                       .arg(*missing)));
    return;
  }
  auto services = app::desktopSettingsServices(platform::makeEventTapService());
  services.defaults = std::make_shared<InMemorySettingsStore>();
  services.standardStore = std::make_shared<InMemorySettingsStore>();
  services.launchAtLogin.reset();
  app::SettingsViewModel model(std::move(services), {}, {});
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    model.refreshSystemStatus();
    times.stop();
    benchmark::DoNotOptimize(model.microphoneStatus());
  }
  using bench::number;
  bench::verdict("permission tick, p99", number("%.2f ms", times.p99()), "against the watch's period of 1,000 ms",
                 "under 5 ms", times.p99() < 5);
  state.counters["microphoneAllowed"] = model.microphoneStatus() == app::PermissionStatus::allowed;
  state.counters["accessibilityAllowed"] = model.accessibilityStatus() == app::PermissionStatus::allowed;
}
BENCHMARK(BM_PermissionTick)->Unit(benchmark::kMillisecond);

}  // namespace
