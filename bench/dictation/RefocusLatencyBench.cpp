// The re-focus of a dictation's target: from the moment the target is asked back to the front
// (the user having moved the focus to another window) until it is in front and has settled, as
// TargetFocus::restore waits for it with the insertion's 1.5 s timeout, 25 ms polls and 40 ms
// settle, on the real X11 window backend under a window manager. Reports the p50 and p99 in
// milliseconds and how many re-focuses failed. Two xterms are the windows; the benchmark runs
// itself inside testing/data/with-window-manager.sh. Its floor is the settle it always waits
// (40 ms) plus one poll (25 ms); goals: p99 under 200 ms and no failed re-focus.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/runtime/insertion/TargetFocus.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

constexpr double timeoutSeconds = 1.5;
constexpr int settleMilliseconds = 40;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

struct Xterm {
  QProcess process;
  Xterm() {
    process.start(QStandardPaths::findExecutable(QStringLiteral("xterm")),
                  {QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("3600")});
    process.waitForStarted(5000);
  }
  ~Xterm() {
    process.kill();
    process.waitForFinished(3000);
  }
  qint64 pid() const { return process.processId(); }
};

// The user's move to the other window: not timed.
bool moveFocus(platform::TargetWindow& windows, qint64 to) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    windows.requestActivation(to);
    if (waitUntil([&] { return windows.frontmostProcess() == to; }, 500)) return true;
  }
  return false;
}

void BM_RefocusTarget(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_WINDOW_MANAGER")) {
    state.SkipWithError(qPrintable(qEnvironmentVariable("PELLUMAR_NO_WINDOW_MANAGER")));
    return;
  }
  auto windows = platform::makeTargetWindow();
  Xterm target, other;
  if (!waitUntil([&] { return windows->application(target.pid()) && windows->application(other.pid()); }, 10000)) {
    state.SkipWithError("the xterms did not map their windows");
    return;
  }
  QObject context;
  std::vector<double> milliseconds;
  int failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!moveFocus(*windows, other.pid())) {
      state.SkipWithError("the window manager did not move the focus");
      return;
    }
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    auto future = TargetFocus::restore(
        target.pid(), timeoutSeconds, false, settleMilliseconds, [&] { return windows->frontmostProcess(); },
        [&](qint64 pid) { windows->requestActivation(pid); }, std::stop_token(), &context);
    waitUntil([&] { return future.isFinished(); }, 5000);
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (future.isFinished() && future.result()) {
      milliseconds.push_back(elapsed);
    } else {
      ++failures;
    }
  }
  state.counters["p50_ms"] = bench::percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
  state.counters["failed"] = failures;
  using bench::number;
  const double p99 = bench::percentile(milliseconds, 0.99);
  bench::verdict("re-focus of the target, p99", number("%.1f ms (p50 %.1f ms), %d failed", p99,
                                                       bench::percentile(milliseconds, 0.50), failures),
                 number("floor (the settle and one poll) %d ms", settleMilliseconds + 25),
                 "under 200 ms, none failed", !milliseconds.empty() && p99 < 200 && failures == 0);
}

BENCHMARK(BM_RefocusTarget)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
