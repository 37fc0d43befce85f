// Time of one choice among n-best readings of a dictation against a vocabulary of 100 and of
// 1,000 terms: the vocabulary is cut to its first 100 terms, so both should cost the same.

#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    benchmark::DoNotOptimize(pellumar::RecognitionAlternativeSelector::select(list, terms, sameTerms));
  }
}
BENCHMARK(BM_SelectAlternative)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
