// The main thread of the dictation road while the history store's queue is held by other work (an
// audio export, a long recording being sealed) for 400 ms: a 2 ms timer on the main thread, and the
// gaps between its ticks from the start of a dictation until the recorder is asked to start (which
// waits for the store's answer, as it must). Beside it in the same run, its peer: the wait the start
// made before, a read of the preferred words that blocked the main thread on the same held queue.
// Goals: no gap over 50 ms and a 99th percentile of gaps under 17 ms (one frame at 60 Hz).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "shell/dictation/SharedHistoryAccess.h"
#include "support/IdleControllerHooks.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;
using namespace pellumar::app::testing;
using namespace std::chrono_literals;

constexpr auto heldFor = 400ms;

// The gaps between the ticks of a 2 ms timer on the main thread while it runs.
class GapWatch {
 public:
  GapWatch() {
    timer_.setInterval(2);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { gapsMs_.push_back(sinceLast_.nsecsElapsed() / 1e6), sinceLast_.restart(); });
  }
  void start() {
    gapsMs_.clear();
    sinceLast_.start();
    timer_.start();
  }
  std::vector<double> stop() {
    timer_.stop();
    gapsMs_.push_back(sinceLast_.nsecsElapsed() / 1e6);
    return gapsMs_;
  }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  std::vector<double> gapsMs_;
};

struct Road {
  Road() {
    QDir().mkpath(dir.path() + QStringLiteral("/Recovery"));
    storage::HistoryPreferences(defaults).setHistoryEnabled(true);
    SharedHistoryAccess::Settings settings;
    settings.isHistoryEnabled = [] { return true; };
    settings.now = [] { return QDateTime::currentDateTimeUtc(); };
    history = std::make_unique<SharedHistoryAccess>(SharedHistoryAccess::offTheMainThread([this] {
      return storage::DictationVault::open(dir.path() + QStringLiteral("/Pellumar.sqlite"), dir.path() + QStringLiteral("/Recovery"),
                                           std::nullopt,
                                           std::make_shared<storage::SecretStoreVaultKeyProvider>(
                                               secretStore, QStringLiteral("com.pellumar.app.bench"), QStringLiteral("history")));
    }), settings);
    bench::setIdleControllerHooks(hooks);
    hooks.preferredVocabulary = [this](storage::DictationVault& vault, CorrectionLanguageScope scope) {
      return TranscriptCorrections::preferredVocabulary(defaults, vault, scope);
    };
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, *history, fields, clock, defaults}, hooks);
    // The user's own words, so that the read has something to find.
    bool added = false;
    history->post([&added](DictationHistoryAccess::OpenedStore vault) {
      if (vault) added = (*vault)->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                                     CorrectionLanguageScope::all, QUuid::createUuid(),
                                                     QDateTime::currentDateTimeUtc(), CorrectionRuleOrigin::manual).hasValue();
    });
    ready = pellumar::testing::waitUntil([&] { return history->isOpen() && added; }, 60000);
  }

  // Other work that holds the store's queue.
  void holdTheQueue() {
    held = false;
    history->post([this](DictationHistoryAccess::OpenedStore) {
      held = true;
      std::this_thread::sleep_for(heldFor);
    });
    pellumar::testing::waitUntil([this] { return held.load(); }, 60000);
  }

  // The gaps over a start behind the held queue, up to the recorder's start; the dictation is then
  // cancelled and the road made idle again.
  std::vector<double> startBehindTheHeldQueue() {
    holdTheQueue();
    GapWatch watch;
    watch.start();
    controller->toggleRecording();
    pellumar::testing::waitUntil([this] { return recorder.pendingStart != nullptr; }, 60000);
    std::vector<double> gaps = watch.stop();
    recorder.completeStart();
    controller->cancelRecording(false);
    pellumar::testing::waitUntil([this] { return !recorder.pendingStops.empty(); }, 60000);
    recorder.completeStop();
    pellumar::testing::waitUntil([this] { return !state->isBusy(); }, 60000);
    controller->resetActiveDictationBehavior();
    return gaps;
  }

  // The peer: the preferred words read on the main thread, waiting behind the held queue.
  std::vector<double> blockingReadBehindTheHeldQueue() {
    holdTheQueue();
    GapWatch watch;
    watch.start();
    QStringList words;
    QTimer::singleShot(0, [&] {
      history->runAndWait([&](storage::DictationVault* vault) {
        if (vault) words = TranscriptCorrections::preferredVocabulary(defaults, *vault, CorrectionLanguageScope::english);
      });
    });
    pellumar::testing::waitUntil([&] { return !words.isEmpty(); }, 60000);
    // A few more ticks after the read, as the start goes on.
    QElapsedTimer after;
    after.start();
    pellumar::testing::waitUntil([&] { return after.elapsed() >= 20; }, 60000);
    return watch.stop();
  }

  QTemporaryDir dir;
  std::shared_ptr<platform::FakeSecretStore> secretStore = std::make_shared<platform::FakeSecretStore>();
  InMemorySettingsStore defaults;
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
  ScriptedDictationRecorder recorder;
  StubEngineHost engines;
  ScriptedFieldSource fields;
  ManualDictationClock clock;
  DictationControllerHooks hooks;
  std::unique_ptr<SharedHistoryAccess> history;
  std::unique_ptr<AppState> state;
  std::unique_ptr<DictationController> controller;
  std::atomic<bool> held = false;
  bool ready = false;
};

void BM_MainThreadGapsBehindAHeldHistoryQueue(benchmark::State& state) {
  Road road;
  if (!road.ready) return state.SkipWithError("the history store did not open");
  std::vector<double> startGaps;
  std::vector<double> peerGaps;
  double startLongest = 0;
  double peerLongest = 0;
  int rounds = 0;
  for (auto _ : state) {
    // The sides alternate, so that both meet the same load.
    auto start = road.startBehindTheHeldQueue();
    auto peer = road.blockingReadBehindTheHeldQueue();
    startLongest = std::max(startLongest, *std::max_element(start.begin(), start.end()));
    peerLongest = std::max(peerLongest, *std::max_element(peer.begin(), peer.end()));
    startGaps.insert(startGaps.end(), start.begin(), start.end());
    peerGaps.insert(peerGaps.end(), peer.begin(), peer.end());
    ++rounds;
  }
  const double startP99 = bench::percentile(startGaps, 0.99);
  state.counters["longest_gap_ms"] = startLongest;
  state.counters["p99_gap_ms"] = startP99;
  state.counters["peer_longest_gap_ms"] = peerLongest;
  state.counters["peer_p99_gap_ms"] = bench::percentile(peerGaps, 0.99);
  state.counters["rounds"] = rounds;
  using bench::number;
  bench::verdict("a start behind a held history queue, longest main-thread gap", number("%.1f ms", startLongest),
                 number("peer (the blocking read the start made before) %.1f ms, queue held %d ms", peerLongest,
                        int(heldFor.count())),
                 "at most 50 ms", startLongest <= 50);
  bench::verdict("a start behind a held history queue, p99 of main-thread gaps", number("%.2f ms", startP99),
                 number("peer %.2f ms", bench::percentile(peerGaps, 0.99)), "under 17 ms", startP99 < 17);
}
BENCHMARK(BM_MainThreadGapsBehindAHeldHistoryQueue)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
