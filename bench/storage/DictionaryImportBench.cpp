// A Dictionary file is imported in one go on the store's queue, which dictations wait for: its
// cost must grow with the file, never with the file times the Dictionary.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeKeychain.h"

namespace {

using pellumar::storage::DictationVault;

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
    const auto imported = vault->importDictionary(text);
    state.PauseTiming();
    if (imported.error || imported.added != state.range(0)) state.SkipWithError("the import did not add every line");
    vault.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportDictionaryFile)->Arg(10'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
