// Time of repairing a dictation of 200 and of 1,000 words against 300 Dictionary words with every
// stage on (recognised words with their confidences and two word-check findings), after one
// warm-up call that compiles the patterns and builds the common words. Goal: under 5 ms for 200
// words, growing linearly with the words.

#include <benchmark/benchmark.h>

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
  for (auto _ : state) benchmark::DoNotOptimize(repair());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RepairDictation)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
