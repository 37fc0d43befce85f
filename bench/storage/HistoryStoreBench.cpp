// A history of 10,000 finished dictations, each with both transcripts sealed: the cost of the
// History page's listing of the 500 newest (1,000 openings of sealed values), of the listing of a
// whole window holding all 10,000 (what the Insights page's filter asks for, 20,000 openings) and
// of opening the store over it (key check, schema check, archive migration check). Measured
// against the History page's budget for a first search over 10,000 dictations (300 ms, the load
// included): goals, as medians, the 500 newest under 50 ms, the whole window under 300 ms and the
// opening under 100 ms.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::storage::DictationDraft;
using pellumar::storage::DictationStatus;
using pellumar::storage::DictationVault;

// A brief run fills a store just over the 500 newest: filling 10,000 is most of its time.
const int dictationCount = pellumar::bench::unlessBrief(10'000, 600);

struct FilledStore {
  QTemporaryDir dir;
  std::shared_ptr<pellumar::platform::FakeSecretStore> secretStore = std::make_shared<pellumar::platform::FakeSecretStore>();
  bool ready = false;

  FilledStore() {
    auto vault = open();
    if (!vault) return;
    const QString text = QStringLiteral("Please send the quarterly figures to the team before Friday afternoon.");
    for (int i = 0; i < dictationCount; ++i) {
      const QUuid id = QUuid::createUuid();
      DictationDraft draft;
      draft.id = id;
      draft.startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i * 60, Qt::UTC);
      draft.language = QStringLiteral("en");
      draft.modelID = QStringLiteral("whisper-small");
      draft.recoveryAudioPath = (*vault)->recoveryAudioPath(id);
      if (!(*vault)->begin(draft) || !(*vault)->markTranscribing(id, 8) ||
          !(*vault)->storeTranscript(id, text, text, draft.startedAt.addSecs(9), 0, false, 1) ||
          !(*vault)->markInsertion(id, DictationStatus::inserted)) {
        return;
      }
    }
    ready = true;
  }

  pellumar::Expected<std::unique_ptr<DictationVault>, pellumar::storage::VaultError> open() const {
    auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
        secretStore, QStringLiteral("com.pellumar.bench.vault"), pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
    return DictationVault::open(dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), dir.path() + QStringLiteral("/Recovery"),
                                std::nullopt, provider);
  }
};

void judge(const std::string& figure, double milliseconds, double goalMilliseconds) {
  using pellumar::bench::number;
  pellumar::bench::verdict(figure, number("%.1f ms", milliseconds),
                           "against the History page's 300 ms for a first search over 10,000",
                           number("under %.0f ms", goalMilliseconds), milliseconds < goalMilliseconds);
}

FilledStore& store() {
  static FilledStore filled;
  return filled;
}

void BM_Recent500Of10000(benchmark::State& state) {
  if (!store().ready) return state.SkipWithError("could not fill the store");
  auto vault = store().open();
  if (!vault) return state.SkipWithError("could not open the store");
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto listed = (*vault)->recent(500);
    times.stop();
    if (!listed || listed->size() != 500) return state.SkipWithError("the listing failed");
    benchmark::DoNotOptimize(listed->data());
  }
  judge("the 500 newest of 10,000, median", times.median(), 50);
}
BENCHMARK(BM_Recent500Of10000)->Unit(benchmark::kMillisecond);

void BM_HistoryWindowOf10000(benchmark::State& state) {
  if (!store().ready) return state.SkipWithError("could not fill the store");
  auto vault = store().open();
  if (!vault) return state.SkipWithError("could not open the store");
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  const QDateTime end = start.addDays(30);
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto listed = (*vault)->history(start, end, std::nullopt, std::nullopt, end);
    times.stop();
    if (!listed || listed->size() != static_cast<std::size_t>(dictationCount)) return state.SkipWithError("the listing failed");
    benchmark::DoNotOptimize(listed->data());
  }
  judge("a window of all 10,000, median", times.median(), 300);
}
BENCHMARK(BM_HistoryWindowOf10000)->Unit(benchmark::kMillisecond);

void BM_OpenStoreWith10000(benchmark::State& state) {
  if (!store().ready) return state.SkipWithError("could not fill the store");
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto vault = store().open();
    times.stop();
    if (!vault) return state.SkipWithError("could not open the store");
    benchmark::DoNotOptimize(vault->get());
  }
  judge("opening the store over 10,000, median", times.median(), 100);
}
BENCHMARK(BM_OpenStoreWith10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
