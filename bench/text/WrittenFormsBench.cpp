// Time of the English written-forms pass over transcripts of 50, 200 and 1,000 words, reported
// as the median and the 99th percentile of single runs (goal: p99 under 2 ms for 200 words).
//
// The pass and the punctuation rules must stay linear in their input: the long-input benchmarks
// run ordinary dictation, unbroken runs of number words (in a text that also mentions money,
// units, decimals and dates, so that every step scans the run) and runs of abbreviations from
// 200 to 10,000 words. "per_word" should stay flat across that range and the fitted complexity
// should be O(N).

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

// Ordinary dictation with the spoken forms the pass writes, repeated to the asked length.
QString transcript(int words) {
  static const QStringList sentences{
      "so I booked flight two three four for the twenty first of march at three thirty pm",
      "the hotel costs four fifty a night and the room is four oh five on the second floor",
      "please send five dollars and fifty cents to my email john dot smith at example dot com",
      "we expect about twenty five percent growth and two point five million dollars by twenty twenty six",
      "the package weighs five kilograms and the drive holds two point five gigs of data",
      "call me at five five five one two three four or meet at nine oh five tomorrow",
      "it was one of those days where nothing really worked out and everyone went home early",
      "there were twelve people in the meeting and we talked for two hours about the plan"};
  QStringList out;
  int count = 0;
  for (int i = 0; count < words; ++i) {
    const QStringList sentence = sentences[i % sentences.size()].split(QLatin1Char(' '));
    for (const QString& word : sentence) {
      if (count++ >= words) break;
      out << word;
    }
  }
  return out.join(QLatin1Char(' '));
}

using pellumar::bench::percentile;

void writtenFormsPass(benchmark::State& state) {
  const QString text = transcript(static_cast<int>(state.range(0)));
  benchmark::DoNotOptimize(pellumar::WrittenForms::apply(text));  // patterns compiled once, outside timing
  std::vector<double> microseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QString written = pellumar::WrittenForms::apply(text);
    benchmark::DoNotOptimize(written);
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  if (state.range(0) == 200) {
    using pellumar::bench::number;
    const double p99 = percentile(microseconds, 0.99) / 1e3;
    pellumar::bench::verdict("written forms, 200 words, p99", number("%.2f ms", p99),
                             "against the text chain's 5 ms at 200 words, of which it is one pass", "under 2 ms",
                             p99 < 2);
  }
}

// Tens words without a break, the input that made greedy number-word patterns backtrack at every
// word; the closing sentence wakes every step that first checks for its own words.
QString numberRun(int words) {
  static const QStringList tens{"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  static const QString tail = QStringLiteral(
      "point five dollars euros rupees quid percent kilograms kilo watts gigs degrees celsius people days "
      "in March from the first of May at three thirty pm flight per cent a hundred thousand $");
  QStringList out;
  for (int i = 0; i < words; ++i) out << tens[i % tens.size()];
  return out.join(QLatin1Char(' ')) + QLatin1Char(' ') + tail;
}

QString abbreviations(int words) {
  static const QStringList cycle{"e.g.", "i.e.", "vs.", "Dr.", "etc.", "approx."};
  QStringList out;
  for (int i = 0; i < words; ++i) out << cycle[i % cycle.size()];
  return out.join(QLatin1Char(' '));
}

template <typename Pass>
void perWord(benchmark::State& state, const QString& text, Pass&& pass) {
  benchmark::DoNotOptimize(pass(text));
  for (auto _ : state) {
    QString written = pass(text);
    benchmark::DoNotOptimize(written);
  }
  state.SetComplexityN(state.range(0));
  state.counters["per_word"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void writtenFormsLongDictation(benchmark::State& state) {
  perWord(state, transcript(static_cast<int>(state.range(0))), &pellumar::WrittenForms::apply);
}

void writtenFormsNumberRun(benchmark::State& state) {
  perWord(state, numberRun(static_cast<int>(state.range(0))), &pellumar::WrittenForms::apply);
}

void punctuationAbbreviations(benchmark::State& state) {
  perWord(state, abbreviations(static_cast<int>(state.range(0))),
          [](const QString& text) { return pellumar::PunctuationRules::apply(text, QStringLiteral("en-US")); });
}

}  // namespace

BENCHMARK(writtenFormsPass)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(pellumar::bench::unlessBrief(1.0, 0.001));
BENCHMARK(writtenFormsLongDictation)->RangeMultiplier(7)->Range(200, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(writtenFormsNumberRun)->RangeMultiplier(7)->Range(200, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(punctuationAbbreviations)->RangeMultiplier(7)->Range(200, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
