// Time of one choice among n-best readings of a dictation against a vocabulary of 100 and of
// 1,000 terms: the vocabulary is cut to its first 100 terms, so both should cost the same (goal:
// within 1.25 times, and under 1 ms).

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QString>
#include <QStringList>
#include <vector>

#include "pellumar/core/engine/RecognitionAlternativeSelector.h"

namespace {

std::vector<pellumar::RecognitionAlternative> readings(int count) {
  std::vector<pellumar::RecognitionAlternative> list;
  for (int i = 0; i < count; ++i) {
    list.emplace_back(QStringLiteral("please send the quarterly report to the design team before the review on "
                                     "friday and copy reading %1")
                          .arg(i),
                      -2.0 - i * 0.01, -0.2 - i * 0.01);
  }
  return list;
}

QStringList vocabulary(int count) {
  QStringList terms;
  for (int i = 0; i < count; ++i) terms.append(QStringLiteral("Project Term %1").arg(i));
  return terms;
}

void BM_SelectAlternative(benchmark::State& state) {
  const auto list = readings(8);
  const auto terms = vocabulary(static_cast<int>(state.range(0)));
  const auto sameTerms = [](const QString&, const QString&) { return true; };
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(pellumar::RecognitionAlternativeSelector::select(list, terms, sameTerms));
    times.stop();
  }
  static double withHundred = 0;
  using pellumar::bench::number;
  if (state.range(0) == 100) {
    withHundred = times.median();
  } else if (withHundred > 0) {
    pellumar::bench::verdict("a choice among 8 readings with 1,000 terms, median", number("%.4f ms", times.median()),
                             number("against the same with 100 terms %.4f ms", withHundred),
                             "at most 1.25x the 100-term time, and under 1 ms",
                             times.median() <= 1.25 * withHundred && times.median() < 1);
  }
}
BENCHMARK(BM_SelectAlternative)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
