// A Dictionary file is imported in one go on the store's queue, which dictations wait for: its
// cost must grow with the file, never with the file times the Dictionary. The goal: a million
// lines in under 5 s. Its floor, measured in the same run: the same number of rows of the same
// shape written bare into SQLite in one transaction (no checks, no sealing).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeKeychain.h"

namespace {

using pellumar::storage::DictationVault;
using Clock = std::chrono::steady_clock;

// Wall seconds of the last run of each measured side, by line count.
std::map<qint64, double> importSeconds;
std::map<qint64, double> floorSeconds;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::unique_ptr<DictationVault> emptyStore(const QTemporaryDir& dir) {
  auto provider = std::make_shared<pellumar::storage::KeychainVaultKeyProvider>(
      std::make_shared<pellumar::platform::FakeKeychain>(), QStringLiteral("com.pellumar.bench.vault"),
      pellumar::storage::KeychainVaultKeyProvider::defaultAccount);
  auto opened = DictationVault::open(dir.path() + QStringLiteral("/Pellumar.sqlite"), dir.path() + QStringLiteral("/Recovery"),
                                     std::nullopt, provider);
  return opened ? std::move(*opened) : nullptr;
}

// `lines` lines, one in ten a replacement, the rest words; every one new.
QString dictionaryFile(qint64 lines) {
  QString text = QStringLiteral("# Pellumar Dictionary\n# One word per line. \"heard -> write\" is a replacement.\n");
  for (qint64 i = 0; i < lines; ++i) {
    const QString n = QString::number(i);
    text += i % 10 == 9 ? QStringLiteral("heard") + n + QStringLiteral(" -> Written") + n : QStringLiteral("Name") + n;
    text += QLatin1Char('\n');
  }
  return text;
}

void BM_ImportDictionaryFile(benchmark::State& state) {
  const QString text = dictionaryFile(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto vault = emptyStore(dir);
    if (!vault) {
      state.SkipWithError("the store could not be opened");
      return;
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    const auto imported = vault->importDictionary(text);
    importSeconds[state.range(0)] = secondsSince(start);
    state.PauseTiming();
    if (imported.error || imported.added != state.range(0)) state.SkipWithError("the import did not add every line");
    vault.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportDictionaryFile)->Arg(10'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: rows of the import's shape (a 36-character id, a sealed word of about 40 bytes) written
// with one prepared statement in one transaction of a write-ahead-logged file.
void BM_BareRowsFloor(benchmark::State& state) {
  const std::string blob(40, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* database = nullptr;
    if (sqlite3_open((dir.path() + QStringLiteral("/floor.sqlite")).toUtf8().constData(), &database) != SQLITE_OK) {
      state.SkipWithError("the floor's file could not be opened");
      sqlite3_close(database);
      return;
    }
    sqlite3_exec(database,
                 "PRAGMA journal_mode = WAL; PRAGMA cache_size = -262144;"
                 "CREATE TABLE dictionary_terms (id TEXT PRIMARY KEY NOT NULL, term BLOB NOT NULL,"
                 " language_scope TEXT NOT NULL DEFAULT 'all', usage_count INTEGER NOT NULL DEFAULT 0,"
                 " created_at REAL NOT NULL);",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    const auto start = Clock::now();
    sqlite3_exec(database, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database, "INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES (?, ?, 'all', 0, ?);",
                       -1, &insert, nullptr);
    char id[48];
    bool written = insert != nullptr;
    for (qint64 i = 0; written && i < state.range(0); ++i) {
      std::snprintf(id, sizeof id, "%08llX-0000-4000-8000-000000000000", static_cast<unsigned long long>(i));
      sqlite3_reset(insert);
      sqlite3_bind_text(insert, 1, id, -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 3, 1.0e9 + static_cast<double>(i));
      written = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    written = written && sqlite3_exec(database, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    floorSeconds[state.range(0)] = secondsSince(start);
    state.PauseTiming();
    if (!written) state.SkipWithError("the floor's rows could not be written");
    sqlite3_close(database);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareRowsFloor)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the Voice profile page reads once an import is in: every word, opened again.
void BM_ReadWordsAfterImport(benchmark::State& state) {
  const QString text = dictionaryFile(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto vault = emptyStore(dir);
    if (!vault || vault->importDictionary(text).error) {
      state.SkipWithError("the store could not be filled");
      return;
    }
    state.ResumeTiming();
    auto terms = vault->dictionaryTerms();
    state.PauseTiming();
    if (!terms) state.SkipWithError("the words could not be read back");
    benchmark::DoNotOptimize(terms);
    vault.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadWordsAfterImport)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  constexpr qint64 lines = 1'000'000;
  constexpr double goalSeconds = 5.0;
  if (importSeconds.count(lines) != 0) {
    const double import = importSeconds[lines];
    std::printf("import of a million lines: %.2f s; goal: under %.0f s: %s\n", import, goalSeconds,
                import < goalSeconds ? "met" : "missed");
    if (floorSeconds.count(lines) != 0)
      std::printf("floor (the same rows written bare): %.2f s; import / floor: %.2fx\n", floorSeconds[lines],
                  import / floorSeconds[lines]);
  }
  return 0;
}
