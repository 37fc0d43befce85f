// Time of quick refinement, the pass every recognised text and every live segment goes through,
// over dictations of 50 and 500 words with spoken commands, cues, fillers and doubled words, after
// one warm-up call (the command tables and patterns are built once per process), reported as the
// median and the 99th percentile of single runs. Measured against the text chain's whole budget
// (p99 under 5 ms at 200 words, 25 us a word), which it opens: goal, its p99 within that budget for
// its own length (1.25 ms at 50 words, 12.5 ms at 500).

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

#include "pellumar/core/text/refine/TranscriptRefinement.h"

#include "support/Percentiles.h"
#include "support/RepeatedWords.h"
#include "support/Verdict.h"

namespace {

QString dictation(int words) {
  static const QStringList sentences{
      "um so hello comma how are you question mark",
      "we meet at five, no wait, six period",
      "I I think the the launch went well comma really well period",
      "send it to john dot smith at example dot com period",
      "new line the list has three items colon apples comma pears and plums period",
      "basically we should, you know, ship it on friday exclamation mark"};
  return pellumar::bench::repeatedWords(sentences, words);
}

using pellumar::bench::percentile;

void quickRefinement(benchmark::State& state) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  const auto run = [&] {
    return pellumar::TranscriptRefinement::refine(text, pellumar::InstantRefineMode::clean, QStringLiteral("en"), true, {});
  };
  benchmark::DoNotOptimize(run());  // warm: tables and compiled patterns outside timing
  std::vector<double> microseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(run());
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  const int words = static_cast<int>(state.range(0));
  const double goal = 5.0 * words / 200;
  const double p99 = percentile(microseconds, 0.99) / 1e3;
  using pellumar::bench::number;
  pellumar::bench::verdict(number("quick refinement, %d words, p99", words), number("%.2f ms", p99),
                           "against the text chain's 5 ms at 200 words", number("under %.2f ms", goal), p99 < goal);
}

}  // namespace

BENCHMARK(quickRefinement)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
