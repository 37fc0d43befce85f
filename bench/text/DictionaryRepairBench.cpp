// Time of repairing a dictation of 200 and of 1,000 words against 300 Dictionary words with every
// stage on (recognised words with their confidences and two word-check findings), after one
// warm-up call that compiles the patterns and builds the common words. Goal: under 5 ms for 200
// words, growing linearly with the words (1,000 words within 1.5 times five times the 200-word
// figure); measured against the text chain's 5 ms at 200 words, of which it is a part.

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QString>
#include <QStringList>
#include <vector>

#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/text/CommonWords.h"

namespace {

using namespace pellumar;

QList<DictionaryTerm> threeHundredTerms() {
  QList<DictionaryTerm> terms;
  const QStringList named{"Kubernetes", "Kafka", "iPhone", "GPT-4o", "Postgres", "Siobhan", "Firebase", "GitHub"};
  const char* letters = "bcdfghjklmnpqrstvwz";
  for (int index = 0; index < 300; ++index) {
    DictionaryTerm term;
    if (index < named.size()) {
      term.text = named[index];
    } else {
      term.text = QStringLiteral("Zar") + QLatin1Char(letters[index % 19]) + QLatin1Char(letters[(index / 19) % 19]) +
                  QStringLiteral("ovan");
    }
    terms.append(term);
  }
  return terms;
}

QString dictation(int words, std::vector<TranscriptWord>& heard) {
  static const QStringList sentence = QStringLiteral(
      "so we moved the kubernetis cluster to post gres and sent it to jason before the cafka stream went down "
      "while siobhan checked the iphone build on fire base").split(u' ');
  QStringList text;
  for (int index = 0; index < words; ++index) {
    const QString& word = sentence[index % sentence.size()];
    text.append(word);
    heard.emplace_back(word, index * 0.3, index * 0.3 + 0.25, word == QStringLiteral("base") ? 0.4 : 0.9);
  }
  return text.join(u' ');
}

void BM_RepairDictation(benchmark::State& state) {
  const QList<DictionaryTerm> terms = threeHundredTerms();
  std::vector<TranscriptWord> heard;
  const QString text = dictation(static_cast<int>(state.range(0)), heard);
  const std::vector<WordCheckFinding> findings{{{16, 17}, "JSON"}, {{9, 11}, "Postgres"}};
  const auto repair = [&] {
    return DictionaryRepair::apply(text, terms, CorrectionLanguageScope::english, CommonWords::english(), heard, {}, {},
                                   {}, findings);
  };
  benchmark::DoNotOptimize(repair());
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(repair());
    times.stop();
  }
  state.SetComplexityN(state.range(0));
  static double at200 = 0;
  using pellumar::bench::number;
  if (state.range(0) == 200) {
    at200 = times.median();
    pellumar::bench::verdict("repair of 200 words, median", number("%.2f ms", at200),
                             "against the text chain's 5 ms at 200 words", "under 5 ms", at200 < 5);
  } else if (state.range(0) == 1000 && at200 > 0) {
    const double growth = times.median() / (5 * at200);
    pellumar::bench::verdict("repair of 1,000 words against five times 200", number("%.2fx", growth),
                             number("floor (linear from 200 words) %.2f ms", 5 * at200), "at most 1.5x", growth <= 1.5);
  }
}
BENCHMARK(BM_RepairDictation)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
