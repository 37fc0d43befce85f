// Time of the English clean-up pass, and of the pass followed by its content guard, over
// dictations of 50, 200 and 1,000 words full of fillers, stutters, years and clock times,
// reported as the median and the 99th percentile of single runs. Measured against the text
// chain's whole budget (p99 under 5 ms at 200 words), of which this pass is one part: goal p99
// under 2 ms at 200 words, and per word at 1,000 words within 1.5 times its figure at 200.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"

#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/RepeatedWords.h"
#include "support/Verdict.h"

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

// The p99 of each pass by words, so that the 1,000-word figure is judged against the 200-word one.
void fileVerdicts(const std::string& pass, int words, double p99Microseconds) {
  static std::map<std::string, std::map<int, double>> p99s;
  auto& byWords = p99s[pass];
  byWords[words] = p99Microseconds;
  using pellumar::bench::number;
  if (words == 200) {
    pellumar::bench::verdict(pass + ", 200 words, p99", number("%.2f ms", p99Microseconds / 1e3),
                             "against the text chain's 5 ms at 200 words", "under 2 ms", p99Microseconds < 2000);
  }
  if (words == 1000 && byWords.count(200) != 0) {
    const double growth = (p99Microseconds / 1000) / (byWords[200] / 200);
    pellumar::bench::verdict(pass + ", per word at 1,000 words", number("%.2fx", growth),
                             "against its own per-word p99 at 200 words", "at most 1.5x", growth <= 1.5);
  }
}

template <typename Work>
void timed(benchmark::State& state, const std::string& pass, Work&& work) {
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
  fileVerdicts(pass, static_cast<int>(state.range(0)), percentile(microseconds, 0.99));
}

void cleanupPass(benchmark::State& state) {
  timed(state, "cleanup pass", [](const QString& text) {
    QString cleaned = pellumar::EnglishCleanupRules::apply(text);
    benchmark::DoNotOptimize(cleaned);
  });
}

void cleanupPassWithGuard(benchmark::State& state) {
  timed(state, "cleanup pass with its guard", [](const QString& text) {
    const QString cleaned = pellumar::EnglishCleanupRules::apply(text);
    bool kept = pellumar::EnglishCleanupRules::preservesContent(text, cleaned);
    benchmark::DoNotOptimize(kept);
  });
}

}  // namespace

BENCHMARK(cleanupPass)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));
BENCHMARK(cleanupPassWithGuard)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));

BENCHMARK_MAIN();
