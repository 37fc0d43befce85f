// Keeping the recording of a failed hour-long dictation: the store seals the recorder's WAV in
// place (16 kHz mono 32-bit float, about 230 MB). Reports the time per seal and how far the
// process's peak resident memory grew over the run, which stays near one chunk rather than the
// recording's size.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <sys/resource.h>

#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeKeychain.h"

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
  auto keychain = std::make_shared<pellumar::platform::FakeKeychain>();
  auto provider = std::make_shared<pellumar::storage::KeychainVaultKeyProvider>(
      keychain, QStringLiteral("com.pellumar.bench.vault"), pellumar::storage::KeychainVaultKeyProvider::defaultAccount);
  auto vault = DictationVault::open(dir.path() + QStringLiteral("/Data/Pellumar.sqlite"),
                                    dir.path() + QStringLiteral("/Recovery"), std::nullopt, provider);
  if (!vault) return state.SkipWithError("could not open the store");
  const double peakBefore = peakResidentMegabytes();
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
    if (!(*vault)->markFailed(id, QStringLiteral("Transcription failed"), true, QDateTime::currentDateTimeUtc())) {
      return state.SkipWithError("could not keep the recording");
    }
    state.PauseTiming();
    (void)(*vault)->discard(id);
    state.ResumeTiming();
  }
  state.counters["peak_growth_MB"] = peakResidentMegabytes() - peakBefore;
  state.SetBytesProcessed(state.iterations() * hourOfAudioBytes);
}
BENCHMARK(BM_KeepAnHourLongRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
