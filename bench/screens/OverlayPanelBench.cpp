// The recording overlay's panel. The focused-window query as the overlay runs it on every show
// and after every activation: the active window, its geometry, frame extents and process on the
// real X11 backend, with an xterm in front under a window manager (goal: p50 and p99 under 5 ms,
// well inside the 0.25 s the overlay waits). And positionOverlay() on each phase change of a
// dictation, for both styles, with the overlay's real text measurement: the frame set on the
// window is the only part left out. Reports p50 and p99 in milliseconds.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayPanelController.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_FocusedWindowQuery(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_WINDOW_MANAGER")) {
    state.SkipWithError(qPrintable(qEnvironmentVariable("PELLUMAR_NO_WINDOW_MANAGER")));
    return;
  }
  QProcess xterm;
  xterm.start(QStandardPaths::findExecutable(QStringLiteral("xterm")), {QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("3600")});
  auto probe = platform::makeFocusedWindowProbe();
  if (!waitUntil([&] { return probe->focusedWindow().has_value(); }, 10000)) {
    state.SkipWithError("no window became active");
    return;
  }
  std::vector<double> milliseconds;
  int failures = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const auto focused = probe->focusedWindow();
    milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (!focused) ++failures;
    benchmark::DoNotOptimize(focused);
  }
  state.counters["p50_ms"] = bench::percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
  state.counters["failed"] = failures;
  {
    const double p99 = bench::percentile(milliseconds, 0.99);
    bench::verdict("focused-window query, p99", bench::number("%.2f ms, %d failed", p99, failures),
                   "against the 250 ms the overlay waits", "under 5 ms, none failed", p99 < 5 && failures == 0);
  }
  xterm.kill();
  xterm.waitForFinished(3000);
}

BENCHMARK(BM_FocusedWindowQuery)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window that only keeps its frame, and a desktop with one desktop.
class BenchWindow final : public OverlayPanelWindow {
 public:
  QRectF frame() const override { return frame_; }
  void setFrame(const QRectF& frame, bool) override { frame_ = frame; }
  bool isOrderedIn() const override { return true; }
  void orderFront() override {}
  void orderOut() override {}
  void setIgnoresMouseEvents(bool) override {}
  void setAllowsKey(bool allows) override { allows_ = allows; }
  bool allowsKey() const override { return allows_; }
  void makeKey() override {}
  bool isKey() const override { return false; }
  quintptr nativeId() override { return 1; }

 private:
  QRectF frame_{0, 0, 420, 40};
  bool allows_ = false;
};

class BenchDesktop final : public platform::OverlayDesktop {
 public:
  void keepAboveOnEveryDesktop(quintptr) override {}
  bool isOnCurrentDesktop(quintptr) override { return true; }
  void activate(quintptr) override {}
  void setFramePassesPointer(quintptr, bool) override {}
};

class NoFocus final : public FocusedWindowQuery {
 public:
  void query(Answer answer) override { answer(std::nullopt); }
};

void BM_PositionOverlayPerPhaseChange(benchmark::State& state) {
  InMemorySettingsStore defaults;
  OverlayNotifications notifications;
  if (state.range(0) == 1) OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, defaults, notifications);
  AppState appState(defaults, defaults, nullptr, nullptr);
  appState.setLivePreviewEnabled(true);
  QtDictationClock clock;
  BenchWindow window;
  BenchDesktop desktop;
  NoFocus focus;
  OverlayScreenSet screens;
  screens.primaryHeight = 900;
  screens.screens.push_back({{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt});
  screens.screens.push_back({{1440, -180, 1920, 1080}, {1440, -180, 1920, 1080}, std::nullopt});
  screens.mainScreen = 0;
  OverlayPanelController::Services services{appState, defaults, clock, window, desktop, focus};
  services.screens = [&] { return screens; };
  services.frontmostProcess = [] { return std::optional<qint64>(42); };
  services.measure = &RecordingOverlay::measure;
  // No review runs while the overlay is placed, so the keyboard is never given back.
  services.restoreTargetFocus = [](std::optional<qint64>) {};
  OverlayPanelController controller(std::move(services), OverlayKind::livePreviewPill, false);
  controller.show();
  const DictationPhase phases[] = {DictationPhase::listening(), DictationPhase::transcribing(),
                                   DictationPhase::inserting(), DictationPhase::success(),
                                   DictationPhase::error("No speech detected")};
  appState.setLiveTranscriptPreview(QStringLiteral("and then we walked down to the harbour"));
  std::vector<double> milliseconds;
  std::size_t next = 0;
  for (auto _ : state) {
    appState.setPhase(phases[next++ % std::size(phases)]);
    QElapsedTimer timer;
    timer.start();
    controller.positionOverlay();
    milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["p50_ms"] = bench::percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
  state.SetLabel(state.range(0) == 1 ? "floating panel" : "notch");
  const double p99 = bench::percentile(milliseconds, 0.99);
  bench::verdict(state.range(0) == 1 ? "overlay position per phase change, floating panel, p99"
                                     : "overlay position per phase change, notch, p99",
                 bench::number("%.3f ms", p99), "against a 60 Hz frame's 16.7 ms", "under 5 ms", p99 < 5);
}

BENCHMARK(BM_PositionOverlayPerPhaseChange)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("PELLUMAR_BENCH_IN_WINDOW_MANAGER")) {
    qputenv("PELLUMAR_BENCH_IN_WINDOW_MANAGER", "1");
    const char* script = PELLUMAR_WITH_WINDOW_MANAGER;
    std::vector<char*> arguments{const_cast<char*>(script)};
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(script, arguments.data());
    std::perror("cannot start the window manager's display");
    return 1;
  }
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
