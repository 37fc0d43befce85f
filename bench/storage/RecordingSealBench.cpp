// Keeping the recording of a failed hour-long dictation: the store seals the recorder's WAV in
// place (16 kHz mono 32-bit float, about 230 MB). Reports the time per seal and how far the
// process's peak resident memory grew over the run, which stays near one chunk rather than the
// recording's size. Against its floor, the recording's own size: goals, the peak grows by under
// 16 MB, and a seal takes under 5 s (about 50 MB/s, a slow disk's write).
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <sys/resource.h>

#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"

namespace {

using pellumar::storage::DictationDraft;
using pellumar::storage::DictationVault;

constexpr qint64 hourOfAudioBytes = qint64(16'000) * 4 * 3600;

double peakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool writeRecording(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray block(1 << 20, '\x11');
  for (qint64 written = 0; written < hourOfAudioBytes; written += block.size()) {
    if (file.write(block) != block.size()) return false;
  }
  return true;
}

void BM_KeepAnHourLongRecording(benchmark::State& state) {
  QTemporaryDir dir;
  auto secretStore = std::make_shared<pellumar::platform::FakeSecretStore>();
  auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
      secretStore, QStringLiteral("com.pellumar.bench.vault"), pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
  auto vault = DictationVault::open(dir.path() + QStringLiteral("/Data/Pellumar.sqlite"),
                                    dir.path() + QStringLiteral("/Recovery"), std::nullopt, provider);
  if (!vault) return state.SkipWithError("could not open the store");
  const double peakBefore = peakResidentMegabytes();
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    const QUuid id = QUuid::createUuid();
    DictationDraft draft;
    draft.id = id;
    draft.startedAt = QDateTime::currentDateTimeUtc();
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-small");
    draft.recoveryAudioPath = (*vault)->recoveryAudioPath(id);
    if (!(*vault)->begin(draft) || !writeRecording(draft.recoveryAudioPath)) {
      return state.SkipWithError("could not record");
    }
    state.ResumeTiming();
    times.start();
    if (!(*vault)->markFailed(id, QStringLiteral("Transcription failed"), true, QDateTime::currentDateTimeUtc())) {
      return state.SkipWithError("could not keep the recording");
    }
    times.stop();
    state.PauseTiming();
    (void)(*vault)->discard(id);
    state.ResumeTiming();
  }
  const double growth = peakResidentMegabytes() - peakBefore;
  state.counters["peak_growth_MB"] = growth;
  using pellumar::bench::number;
  pellumar::bench::verdict("seal of an hour-long recording", number("%.2f s, peak %+.1f MB", times.median() / 1e3, growth),
                           number("against the recording's own %.0f MB", static_cast<double>(hourOfAudioBytes) / 1e6),
                           "under 5 s, the peak under +16 MB", times.median() < 5000 && growth < 16);
  state.SetBytesProcessed(state.iterations() * hourOfAudioBytes);
}
BENCHMARK(BM_KeepAnHourLongRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
