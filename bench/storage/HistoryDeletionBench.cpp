// Deleting the standard history of 10,000 dictations (goal: under a second), and exporting a
// 100 MB audio archive of ten recordings, with the growth of the peak resident memory against one
// recording (goal: under twice one recording, since recordings are staged one at a time).
#include <benchmark/benchmark.h>

#include "support/Verdict.h"
#include <sqlite3.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "pellumar/storage/audioexport/AudioArchiveExporter.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"

namespace {

using pellumar::storage::DictationVault;

constexpr int dictationCount = 10'000;
// Must stay a whole number of the 1 MiB chunks the recordings are written in, or each file would
// come out longer than this figure: 10 MiB is ten writes.
constexpr qint64 recordingBytes = 10 * 1024 * 1024;
constexpr int recordingCount = 10;

// The temporary directory goes with this object, so it must outlive any vault opened from it;
// callers declare it before the vault.
struct Store {
  QTemporaryDir dir;
  std::shared_ptr<pellumar::platform::FakeSecretStore> secretStore = std::make_shared<pellumar::platform::FakeSecretStore>();

  QString databasePath() const { return dir.path() + QStringLiteral("/Data/Pellumar.sqlite"); }
  // Each call makes a new provider over the one shared secret store, so whatever an earlier
  // opening kept there is still at hand for the next.
  pellumar::Expected<std::unique_ptr<DictationVault>, pellumar::storage::VaultError> open() const {
    auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
        secretStore, QStringLiteral("com.pellumar.bench.vault"), pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
    return DictationVault::open(databasePath(), dir.path() + QStringLiteral("/Recovery"), std::nullopt, provider);
  }
};

// Finished dictations written in one transaction of a connection of our own: filling is not
// what is measured.
bool fill(const QString& databasePath) {
  // Creates no tables, so the vault must have been opened on this path first; on an empty database
  // the prepare fails and the result is false.
  sqlite3* handle = nullptr;
  if (sqlite3_open(QFile::encodeName(databasePath).constData(), &handle) != SQLITE_OK) return false;
  sqlite3_exec(handle, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  // The transcript is 120 random bytes that never passed through the vault, so these rows serve
  // for counting and deleting, not for reading back.
  sqlite3_prepare_v2(handle,
                     "INSERT INTO dictations (id, started_at, completed_at, language, model_id, status, "
                     "insertion_outcome, word_count, final_transcript) "
                     "VALUES (?, ?, ?, 'en', 'whisper-small', 'inserted', 'inserted', 12, randomblob(120));",
                     -1, &insert, nullptr);
  bool ok = insert != nullptr;
  for (int i = 0; ok && i < dictationCount; ++i) {
    const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
    // Starts lie a minute apart and each dictation lasts 9 s: for i = 2 it runs from 1,700,000,120
    // to 1,700,000,129.
    sqlite3_bind_double(insert, 2, 1'700'000'000.0 + i * 60);
    sqlite3_bind_double(insert, 3, 1'700'000'009.0 + i * 60);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    // A stepped statement takes no new bindings until it is reset, so this has to come before the
    // next pass.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The exec stands left of the && so that the rollback runs after a failed insert too; the
  // trailing ok keeps a successful rollback from being reported as a filled store.
  ok = sqlite3_exec(handle, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(handle);
  return ok;
}

void BM_DeleteStandardHistoryOf10000(benchmark::State& state) {
  Store store;
  auto vault = store.open();
  if (!vault) return state.SkipWithError("could not open the store");
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    // Every round deletes what it was given, so each needs a fresh 10,000 rows.
    if (!fill(store.databasePath())) return state.SkipWithError("could not fill the store");
    state.ResumeTiming();
    times.start();
    auto deleted = (*vault)->deleteStandardHistory();
    times.stop();
    // The count must match exactly: rows left over from an earlier round would raise it and rows
    // passed over would lower it, and either ends the benchmark.
    if (!deleted || *deleted != dictationCount) return state.SkipWithError("the deletion failed");
  }
  pellumar::bench::verdict("deleting the history of 10,000, median", pellumar::bench::number("%.0f ms", times.median()),
                           "against the second a press of Delete may take", "under 1,000 ms", times.median() < 1000);
}
BENCHMARK(BM_DeleteStandardHistoryOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Linux gives ru_maxrss in KiB, hence the factor. It is a high-water mark that never falls, so
// only a difference between two calls tells what the work between them added.
qint64 peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

void BM_ExportAudioArchive100MB(benchmark::State& state) {
  QTemporaryDir dir;
  std::vector<pellumar::storage::AudioArchiveRecord> records;
  // Written repeatedly so that preparing a recording never holds all of it in memory, which would
  // lift the baseline peak.
  const QByteArray chunk(1024 * 1024, '\x11');
  for (int i = 0; i < recordingCount; ++i) {
    pellumar::storage::AudioArchiveRecord record;
    record.id = QUuid::createUuid();
    record.dictationID = QUuid::createUuid();
    record.startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i * 60, Qt::UTC);
    record.audioPath = dir.filePath(record.id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav"));
    record.language = QStringLiteral("en");
    record.modelID = QStringLiteral("whisper-small");
    QFile file(record.audioPath);
    if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("could not write a recording");
    for (qint64 written = 0; written < recordingBytes; written += chunk.size()) file.write(chunk);
    records.push_back(record);
  }
  // The store's provider opens one whole recording at a time: here, a plain read of it.
  auto opened = [&](const QUuid& id) -> pellumar::Expected<std::optional<QByteArray>, pellumar::storage::VaultError> {
    for (const auto& record : records) {
      if (record.id != id) continue;
      QFile file(record.audioPath);
      // A file that can't be opened gives an empty optional, the same answer as an unknown id, and
      // not a VaultError.
      if (!file.open(QIODevice::ReadOnly)) return std::optional<QByteArray>();
      return std::optional<QByteArray>(file.readAll());
    }
    return std::optional<QByteArray>();
  };
  // Read after the recordings are written and before the first export, so that the setup's own
  // memory isn't counted as growth.
  const qint64 baseline = peakResidentBytes();
  const QString destination = dir.filePath(QStringLiteral("export.zip"));
  for (auto _ : state) {
    auto exported = pellumar::storage::AudioArchiveExporter::exportArchive(
        records, pellumar::storage::AudioArchiveExportOptions{}, destination, opened, {},
        {dir.path(), [] { return QDateTime::currentDateTimeUtc(); }});
    if (!exported) return state.SkipWithError("the export failed");
  }
  state.SetBytesProcessed(state.iterations() * recordingBytes * recordingCount);
  // Growth in units of one recording, over all the iterations together: 15 MiB more gives 1.5 and
  // passes, 20 MiB gives 2.0 and misses the goal.
  const double growth = static_cast<double>(peakResidentBytes() - baseline) / static_cast<double>(recordingBytes);
  state.counters["peakGrowthPerRecording"] = growth;
  pellumar::bench::verdict("peak growth of a 100 MB archive export", pellumar::bench::number("%.2f recordings", growth),
                           "against one recording, the most it stages at a time", "under 2 recordings", growth < 2);
}
BENCHMARK(BM_ExportAudioArchive100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
