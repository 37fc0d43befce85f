// Time of applying 100 correction rules (phrases, single words heard exactly and with a near miss,
// scoped rules) to dictations of 200 and 1,000 words with the fuzzy pass on, and of the spelling
// suggestions over the same texts, after one warm-up call (the combined pattern is compiled once
// per rule set), reported as the median and the 99th percentile of single runs. Goal: under 2 ms
// for 200 words.
// Then the first build of the common words from the system word list (Debian's wamerican), which
// the process pays once (goal: under 500 ms, less than a short dictation's decode). Each is
// measured against the text chain's 5 ms at 200 words, of which the corrections are a part.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

#include "pellumar/core/learning/TranscriptCorrectionEngine.h"
#include "pellumar/core/text/CommonWords.h"

#include "support/Percentiles.h"
#include "support/RepeatedWords.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;

QList<CorrectionRule> hundredRules() {
  QList<CorrectionRule> rules;
  const auto add = [&](const QString& source, const QString& replacement, CorrectionLanguageScope scope) {
    rules.append(CorrectionRule{QUuid::createUuid(), source, replacement, scope, 0, QDateTime(), CorrectionRuleOrigin::manual});
  };
  for (int i = 0; i < 40; ++i) {
    add(QStringLiteral("cloud flair %1").arg(i), QStringLiteral("Cloudflare%1").arg(i), CorrectionLanguageScope::all);
  }
  // Single words two edits from their replacement: these take part in the fuzzy pass too.
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 40; ++i) {
    const QString stem = QStringLiteral("kuber") + QLatin1Char(letters[i % 26]) + QLatin1Char(letters[(i / 26) % 26]);
    add(stem + QStringLiteral("netis"), stem + QStringLiteral("netes"), CorrectionLanguageScope::all);
  }
  for (int i = 0; i < 20; ++i) {
    add(QStringLiteral("git hub%1").arg(i), QStringLiteral("GitHub%1").arg(i), CorrectionLanguageScope::english);
  }
  return rules;
}

QString dictation(int words) {
  static const QStringList sentences{
      "so we moved the site to cloud flair 3 last week and it works",
      "the kuberaanetis cluster and the kuberbanetas nodes run fine",
      "please open git hub7 and review the pull request before lunch",
      "I think the deployment pipeline needs another look tomorrow morning",
      "ask the team whether the staging environment is ready for testing"};
  return bench::repeatedWords(sentences, words);
}

template <typename Run>
void timed(benchmark::State& state, const char* pass, Run run) {
  benchmark::DoNotOptimize(run());  // warm: the compiled pattern outside timing
  std::vector<double> microseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(run());
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_us"] = bench::percentile(microseconds, 0.50);
  state.counters["p99_us"] = bench::percentile(microseconds, 0.99);
  if (state.range(0) != 200) return;
  const double p99 = bench::percentile(microseconds, 0.99) / 1e3;
  bench::verdict(std::string(pass) + ", 200 words, p99", bench::number("%.2f ms", p99),
                 "against the text chain's 5 ms at 200 words", "under 2 ms", p99 < 2);
}

void correctionRules(benchmark::State& state) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  const QList<CorrectionRule> rules = hundredRules();
  timed(state, "correction rules", [&] { return TranscriptCorrectionEngine::apply(text, rules, CorrectionLanguageScope::english, true); });
}

void spellingSuggestions(benchmark::State& state) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  const QList<CorrectionRule> rules = hundredRules();
  timed(state, "spelling suggestions", [&] { return TranscriptCorrectionEngine::suggestions(text, rules, CorrectionLanguageScope::english); });
}

void commonWordsFirstBuild(benchmark::State& state) {
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(CommonWords::build(CommonWords::readWordList(CommonWords::systemWordListPath)));
    times.stop();
  }
  bench::verdict("first build of the common words, median", bench::number("%.0f ms", times.median()),
                 "against the decode of a short dictation it precedes", "under 500 ms", times.median() < 500);
}

}  // namespace

BENCHMARK(correctionRules)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(spellingSuggestions)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(commonWordsFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
