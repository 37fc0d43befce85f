// A Dictionary file is imported in one go on the store's queue, which dictations wait for: its
// cost must grow with the file, never with the file times the Dictionary. The goal: a million
// lines in under 5 s. Its floor, measured in the same loop (the two sides run by turns, the one
// that goes first changing each round): the same number of rows of the same shape written bare
// into SQLite in one transaction, one statement per row (no checks, no sealing).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::storage::DictationVault;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::unique_ptr<DictationVault> emptyStore(const QTemporaryDir& dir) {
  auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
      std::make_shared<pellumar::platform::FakeSecretStore>(), QStringLiteral("com.pellumar.bench.vault"),
      pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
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

// Wall seconds of one import of the text into an empty store; negative when it failed or did
// not add every line.
double importOnce(const QString& text, qint64 lines) {
  QTemporaryDir dir;
  auto vault = emptyStore(dir);
  if (!vault) return -1;
  const auto start = Clock::now();
  const auto imported = vault->importDictionary(text);
  const double seconds = secondsSince(start);
  return imported.error || imported.added != lines ? -1 : seconds;
}

// Wall seconds of the floor: rows of the import's shape (a 36-character id, a sealed word of about
// 40 bytes) written with one prepared statement in one transaction of a write-ahead-logged file;
// negative when they could not be written.
double bareRowsOnce(qint64 lines) {
  const std::string blob(40, 'x');
  QTemporaryDir dir;
  sqlite3* database = nullptr;
  if (sqlite3_open((dir.path() + QStringLiteral("/floor.sqlite")).toUtf8().constData(), &database) != SQLITE_OK) {
    sqlite3_close(database);
    return -1;
  }
  sqlite3_exec(database,
               "PRAGMA journal_mode = WAL; PRAGMA cache_size = -262144;"
               "CREATE TABLE dictionary_terms (id TEXT PRIMARY KEY NOT NULL, term BLOB NOT NULL,"
               " language_scope TEXT NOT NULL DEFAULT 'all', usage_count INTEGER NOT NULL DEFAULT 0,"
               " created_at REAL NOT NULL);",
               nullptr, nullptr, nullptr);
  const auto start = Clock::now();
  sqlite3_exec(database, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(database,
                     "INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES (?, ?, 'all', 0, ?);",
                     -1, &insert, nullptr);
  char id[48];
  bool written = insert != nullptr;
  for (qint64 i = 0; written && i < lines; ++i) {
    std::snprintf(id, sizeof id, "%08llX-0000-4000-8000-000000000000", static_cast<unsigned long long>(i));
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, id, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, 1.0e9 + static_cast<double>(i));
    written = sqlite3_step(insert) == SQLITE_DONE;
  }
  sqlite3_finalize(insert);
  written = written && sqlite3_exec(database, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  const double seconds = secondsSince(start);
  sqlite3_close(database);
  return written ? seconds : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ImportDictionaryFile(benchmark::State& state) {
  const QString text = dictionaryFile(state.range(0));
  for (auto _ : state) {
    if (importOnce(text, state.range(0)) < 0) return state.SkipWithError("the import did not add every line");
  }
}
BENCHMARK(BM_ImportDictionaryFile)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A million lines against the floor, the two by turns in one loop: each round runs both, the
// import first in even rounds and the floor first in odd ones, so that a machine busy with
// something else weighs on both alike. The figure is the median of each side.
void BM_ImportAgainstBareRowsFloor(benchmark::State& state) {
  const qint64 lines = state.range(0);
  const QString text = dictionaryFile(lines);
  std::vector<double> imports;
  std::vector<double> floors;
  for (auto _ : state) {
    const bool importFirst = imports.size() % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == importFirst) {
        const double seconds = importOnce(text, lines);
        if (seconds < 0) return state.SkipWithError("the import did not add every line");
        imports.push_back(seconds);
      } else {
        const double seconds = bareRowsOnce(lines);
        if (seconds < 0) return state.SkipWithError("the floor's rows could not be written");
        floors.push_back(seconds);
      }
    }
  }
  const double import = median(imports);
  const double floor = median(floors);
  state.counters["import_s"] = import;
  state.counters["floor_s"] = floor;
  constexpr double goalSeconds = 5.0;
  pellumar::bench::verdict("import of a million lines, median of " + std::to_string(imports.size()),
                           pellumar::bench::number("%.2f s", import),
                           pellumar::bench::number("floor (the same rows written bare): %.2f s, import / floor %.2fx",
                                                   floor, import / floor),
                           pellumar::bench::number("under %.0f s", goalSeconds), import < goalSeconds);
}
// A brief run imports a hundredth of the rows, once.
BENCHMARK(BM_ImportAgainstBareRowsFloor)->Arg(pellumar::bench::unlessBrief(1'000'000, 10'000))->Iterations(pellumar::bench::unlessBrief(4, 1))->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ReadWordsAfterImport)->Arg(pellumar::bench::unlessBrief(1'000'000, 10'000))->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
