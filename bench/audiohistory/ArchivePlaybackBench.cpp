// Playing an archived 60-second dictation (16 kHz mono 32-bit float, about 3.8 MB) on a private
// PulseAudio server: each iteration is a click, that is the store opening the sealed file in
// memory, the player reading it, and the stream connecting until the server asks for the first
// samples. Reports the time per click and how far the process's peak resident memory grew. Its
// floor, timed in the same clicks: the store opening the sealed file alone. Goals: the sound starts
// within 100 ms of the click, and the peak grows by at most twice the recording (the file and its
// decoded copy).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>
#include <cmath>
#include <future>
#include <sys/resource.h>

#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using pellumar::storage::DictationDraft;
using pellumar::storage::DictationVault;

constexpr int rate = 16'000;
constexpr int seconds = 60;

double peakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool writeRecording(const QString& path) {
  QByteArray file;
  auto u32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    file.append(b, 4);
  };
  auto u16 = [&](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    file.append(b, 2);
  };
  const quint32 bytes = rate * seconds * 4;
  file.append("RIFF");
  u32(36 + bytes);
  file.append("WAVEfmt ");
  u32(16), u16(3), u16(1), u32(rate), u32(rate * 4), u16(4), u16(32);
  file.append("data");
  u32(bytes);
  for (int i = 0; i < rate * seconds; ++i) {
    const float sample = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / rate);
    char b[4];
    qToLittleEndian(sample, b);
    file.append(b, 4);
  }
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

void BM_PlayASixtySecondRecording(benchmark::State& state) {
  pellumar::testing::PrivatePulseServer server;
  if (!server.start()) return state.SkipWithError("no private sound server");
  QTemporaryDir dir;
  auto secretStore = std::make_shared<pellumar::platform::FakeSecretStore>();
  auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
      secretStore, QStringLiteral("com.pellumar.bench.vault"), pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
  auto vault = DictationVault::open(dir.path() + QStringLiteral("/Data/Pellumar.sqlite"),
                                    dir.path() + QStringLiteral("/Recovery"), std::nullopt, provider);
  if (!vault) return state.SkipWithError("could not open the store");
  const QUuid dictation = QUuid::createUuid();
  const QUuid archived = QUuid::createUuid();
  DictationDraft draft;
  draft.id = dictation;
  draft.startedAt = QDateTime::currentDateTimeUtc();
  draft.language = QStringLiteral("en");
  draft.modelID = QStringLiteral("whisper-small");
  draft.recoveryAudioPath = (*vault)->recoveryAudioPath(dictation);
  if (!(*vault)->begin(draft) || !writeRecording(draft.recoveryAudioPath) ||
      !(*vault)->archiveRecording(dictation, archived)) {
    return state.SkipWithError("could not archive the recording");
  }
  auto playback = pellumar::platform::createPulseAudioPlayback();
  const double peakBefore = peakResidentMegabytes();
  std::vector<double> clicks;
  std::vector<double> opens;
  for (auto _ : state) {
    QElapsedTimer click;
    click.start();
    auto audio = (*vault)->archiveAudioData(archived);
    if (!audio) return state.SkipWithError("could not open the recording");
    opens.push_back(static_cast<double>(click.nsecsElapsed()) / 1e6);
    auto player = playback->makePlayer(std::move(*audio));
    if (!player) return state.SkipWithError("could not play");
    // The sound starts when the service says its stream runs, on the service's own thread.
    std::promise<bool> started;
    (*player)->play([&started](bool running) { started.set_value(running); }, [] {});
    if (!started.get_future().get()) return state.SkipWithError("could not play");
    clicks.push_back(static_cast<double>(click.nsecsElapsed()) / 1e6);
    state.PauseTiming();
    player->reset();
    state.ResumeTiming();
  }
  const double growth = peakResidentMegabytes() - peakBefore;
  state.counters["peak_growth_MB"] = growth;
  using pellumar::bench::number;
  const double median = pellumar::bench::percentile(clicks, 0.5);
  pellumar::bench::verdict("click to sound, median", number("%.1f ms", median),
                           number("floor (the sealed file opened alone) %.1f ms", pellumar::bench::percentile(opens, 0.5)),
                           "under 100 ms", median < 100);
  const double recording = static_cast<double>(rate * seconds * 4) / 1e6;
  pellumar::bench::verdict("peak memory growth", number("%.1f MB", growth),
                           number("against the recording's %.1f MB", recording),
                           number("at most %.1f MB (twice the recording)", 2 * recording), growth <= 2 * recording);
}
BENCHMARK(BM_PlayASixtySecondRecording)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
