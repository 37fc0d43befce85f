// Time of the English clean-up pass, and of the pass followed by its content guard, over
// dictations of 50, 200 and 1,000 words full of fillers, stutters, years and clock times,
// reported as the median and the 99th percentile of single runs.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"

#include "support/Percentiles.h"
#include "support/RepeatedWords.h"

namespace {

QString dictation(int words) {
  static const QStringList sentences{
      "um so, we were, you know, really tired after the the launch.",
      "it was like amazing and we need like the best api for the iphone app.",
      "yeah so basically we meet at five thirty and again until twelve fifteen.",
      "I was wondering like what to do in nineteen ninety five with the wi fi.",
      "what is it like?",
      "I know what it's like, honestly, and we should go so.",
      "okay so the thing is, we're late for dr smith in march.",
      "we went to, um, the store and bought three apples for the team."};
  return pellumar::bench::repeatedWords(sentences, words);
}

using pellumar::bench::percentile;

template <typename Work>
void timed(benchmark::State& state, Work&& work) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  work(text);  // tables and patterns built once, outside timing
  std::vector<double> microseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work(text);
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
}

void cleanupPass(benchmark::State& state) {
  timed(state, [](const QString& text) {
    QString cleaned = pellumar::EnglishCleanupRules::apply(text);
    benchmark::DoNotOptimize(cleaned);
  });
}

void cleanupPassWithGuard(benchmark::State& state) {
  timed(state, [](const QString& text) {
    const QString cleaned = pellumar::EnglishCleanupRules::apply(text);
    bool kept = pellumar::EnglishCleanupRules::preservesContent(text, cleaned);
    benchmark::DoNotOptimize(kept);
  });
}

}  // namespace

BENCHMARK(cleanupPass)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(cleanupPassWithGuard)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK_MAIN();
