// The learning store's cost on the dictation path: every finished dictation is corrected with
// all of the user's rules and its words bias the engine, so neither may grow with a large
// Dictionary; every copied spelling looks its candidate up among all stored ones, and so does
// every term and fix that learning from the history saves. The corrections and the engine's words
// with 1,000 rules are measured against the same with 100 (goal: at most twice as long, and under
// 5 ms); a copied spelling among 1,000 candidates under 50 ms; learning from 500 dictations under
// 1 s, the budget of the learned-vocabulary tally. All medians.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <string>

#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::CorrectionLanguageScope;
using pellumar::CorrectionRuleOrigin;
using pellumar::storage::DictationVault;

// The store's sizes. A brief run fills a tenth of the rules and a fiftieth of the candidates and
// dictations, where filling the store was most of its time: every measure still runs on them.
const int fewRules = pellumar::bench::unlessBrief(100, 10);
const int manyRules = pellumar::bench::unlessBrief(1'000, 100);
const int storedCandidates = pellumar::bench::unlessBrief(1'000, 20);
const int learnedDictations = pellumar::bench::unlessBrief(500, 10);

const QString dictation = QStringLiteral(
    "Please ask word17 to deploy the new build of word42 to the staging cluster before Friday, and tell word999 "
    "that the dashboard for word500 still shows the old figures from last quarter.");

struct LearningStore {
  QTemporaryDir dir;
  std::unique_ptr<DictationVault> vault;

  // `rules` rules and as many words, or `candidates` open candidates.
  LearningStore(int rules, int candidates) {
    auto provider = std::make_shared<pellumar::storage::SecretStoreVaultKeyProvider>(
        std::make_shared<pellumar::platform::FakeSecretStore>(), QStringLiteral("com.pellumar.bench.vault"),
        pellumar::storage::SecretStoreVaultKeyProvider::defaultAccount);
    auto opened = DictationVault::open(dir.path() + QStringLiteral("/Pellumar.sqlite"), dir.path() + QStringLiteral("/Recovery"),
                                       std::nullopt, provider);
    if (!opened) return;
    vault = std::move(*opened);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < rules; ++i) {
      const QString n = QString::number(i);
      if (!vault->addCorrectionRule(QStringLiteral("word") + n, QStringLiteral("Term") + n, CorrectionLanguageScope::all,
                                    QUuid::createUuid(), now, CorrectionRuleOrigin::manual) ||
          !vault->addDictionaryTerm(QStringLiteral("Name") + n, CorrectionLanguageScope::all, QUuid::createUuid(), now)) {
        vault.reset();
        return;
      }
    }
    for (int i = 0; i < candidates; ++i) {
      if (!vault->recordPastedCorrection(QStringLiteral("heard") + QString::number(i),
                                         QStringLiteral("Spelling") + QString::number(i))) {
        vault.reset();
        return;
      }
    }
  }
};

// Each figure against its goal; the 1,000-rule figures against the 100-rule ones as well.
void judge(const benchmark::State& state, const std::string& name, double milliseconds) {
  using pellumar::bench::number;
  static std::map<std::string, double> byRules;
  if (name == "BM_ApplyCorrections" || name == "BM_PreferredVocabulary") {
    const int rules = static_cast<int>(state.range(0));
    byRules[name + std::to_string(rules)] = milliseconds;
    const std::string few = name + std::to_string(fewRules);
    if (rules != manyRules || byRules.count(few) == 0) return;
    const double hundred = byRules[few];
    pellumar::bench::verdict(name.substr(3) + " with 1,000 rules, median", number("%.3f ms", milliseconds),
                             number("against the same with 100 rules %.3f ms", hundred),
                             "under 5 ms and at most twice the 100-rule time",
                             milliseconds < 5 && milliseconds <= 2 * hundred);
    return;
  }
  const bool pasted = name == "BM_RecordPastedCorrectionAmong1000Candidates";
  const double goal = pasted ? 50 : 1000;
  pellumar::bench::verdict(name.substr(3) + ", median", number("%.2f ms", milliseconds),
                           pasted ? "against the 50 ms a copy may take before the next one"
                                  : "against the learned-vocabulary tally's 1 s",
                           number("under %.0f ms", goal), milliseconds < goal);
}

LearningStore& withRules(int count) {
  static std::map<int, std::unique_ptr<LearningStore>> stores;
  auto& store = stores[count];
  if (!store) store = std::make_unique<LearningStore>(count, 0);
  return *store;
}

void BM_ApplyCorrections(benchmark::State& state) {
  auto& store = withRules(static_cast<int>(state.range(0)));
  if (!store.vault) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto applied = store.vault->applyCorrections(dictation, CorrectionLanguageScope::english);
    times.stop();
    if (!applied) state.SkipWithError("applyCorrections failed");
    benchmark::DoNotOptimize(applied);
  }
  judge(state, "BM_ApplyCorrections", times.median());
}
BENCHMARK(BM_ApplyCorrections)->Arg(fewRules)->Arg(manyRules)->Unit(benchmark::kMillisecond);

void BM_PreferredVocabulary(benchmark::State& state) {
  auto& store = withRules(static_cast<int>(state.range(0)));
  if (!store.vault) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto words = store.vault->preferredVocabulary(CorrectionLanguageScope::english, 64);
    times.stop();
    if (!words) state.SkipWithError("preferredVocabulary failed");
    benchmark::DoNotOptimize(words);
  }
  judge(state, "BM_PreferredVocabulary", times.median());
}
BENCHMARK(BM_PreferredVocabulary)->Arg(fewRules)->Arg(manyRules)->Unit(benchmark::kMillisecond);

// A copied spelling among 1,000 stored candidates: the lookup opens every candidate until it
// finds its own (here the last), then writes it.
void BM_RecordPastedCorrectionAmong1000Candidates(benchmark::State& state) {
  static LearningStore store(0, storedCandidates);
  if (!store.vault) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    const QString last = QString::number(storedCandidates - 1);
    auto recorded = store.vault->recordPastedCorrection(QStringLiteral("heard") + last, QStringLiteral("Spelling") + last);
    times.stop();
    if (!recorded) state.SkipWithError("recordPastedCorrection failed");
    benchmark::DoNotOptimize(recorded);
  }
  judge(state, "BM_RecordPastedCorrectionAmong1000Candidates", times.median());
}
BENCHMARK(BM_RecordPastedCorrectionAmong1000Candidates)->Unit(benchmark::kMillisecond);

// Learning from the newest 500 dictations among 1,000 stored candidates: 40 terms and the spelling
// fixes, each looked up among the candidates before it is written.
void BM_LearnFromHistoryAmong1000Candidates(benchmark::State& state) {
  static LearningStore store(0, storedCandidates);
  static const bool filled = [] {
    if (!store.vault) return false;
    const QStringList names{"Siobhan", "Grafana", "Kubernetes", "Priyanka", "Postgres", "Firebase"};
    for (int i = 0; i < learnedDictations; ++i) {
      pellumar::storage::DictationDraft draft;
      draft.id = QUuid::createUuid();
      draft.startedAt = QDateTime::fromSecsSinceEpoch(1'000'000 + 60 * i, Qt::UTC);
      draft.language = QStringLiteral("en");
      draft.modelID = QStringLiteral("whisper-small");
      draft.category = pellumar::storage::DictationCategory::documents;
      draft.recoveryAudioPath = store.vault->recoveryAudioPath(draft.id);
      const QString text = dictation + QStringLiteral(" Ask ") + names[i % names.size()] + QStringLiteral(" and Zorb") +
                           QString(QChar(u'a' + i % 26)) + QStringLiteral("ix about it.");
      if (!store.vault->begin(draft) ||
          !store.vault->storeTranscript(draft.id, text, text, draft.startedAt.addSecs(5), 0, false, 1)) {
        return false;
      }
    }
    return true;
  }();
  if (!filled) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto learned = store.vault->learnFromHistory(learnedDictations);
    times.stop();
    if (!learned) state.SkipWithError("learnFromHistory failed");
    benchmark::DoNotOptimize(learned);
  }
  judge(state, "BM_LearnFromHistoryAmong1000Candidates", times.median());
}
BENCHMARK(BM_LearnFromHistoryAmong1000Candidates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
