// Time of learning the terms and the spelling fixes of 5,000 dictations of about 40 words each
// (goal: under 1 s for the tally), and of the substitutions of one Review edit whose changed
// middles are 500 words each, after a warm-up call that compiles the patterns and builds the
// common words.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"

namespace {

using namespace pellumar;

// Sentences of everyday words with names, products and an occasional mis-hearing among them.
QStringList history(int count) {
  static const QStringList sentences{
      QStringLiteral("So we moved the Kubernetes cluster to Postgres yesterday and Siobhan checked the new build."),
      QStringLiteral("Please send the Grafana dashboard to Priyanka before the meeting, she wants the numbers."),
      QStringLiteral("The Kuberentes upgrade broke the staging deploy, so I rolled it back and told the team."),
      QStringLiteral("Mail the report to ops@example.com and link https://example.com/status in the channel."),
      QStringLiteral("Can you ask Siobhan whether the iPhone build on Firebase passed the smoke tests today?"),
      QStringLiteral("I think the open graph ana panel is wrong, the Grafana query reads the wrong table."),
  };
  QStringList texts;
  texts.reserve(count);
  for (int index = 0; index < count; ++index) {
    texts.append(sentences[index % sentences.size()] + QLatin1Char(' ') + sentences[(index * 7 + 3) % sentences.size()]);
  }
  return texts;
}

void BM_TallyOfTheHistory(benchmark::State& state) {
  const QStringList texts = history(static_cast<int>(state.range(0)));
  const QSet<QString>& common = CommonWords::english();
  benchmark::DoNotOptimize(LearnedVocabulary::terms(texts.mid(0, 10), common, 40));
  for (auto _ : state) benchmark::DoNotOptimize(LearnedVocabulary::terms(texts, common, 40));
}
BENCHMARK(BM_TallyOfTheHistory)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_SpellingFixesOfTheHistory(benchmark::State& state) {
  const QStringList texts = history(static_cast<int>(state.range(0)));
  const QSet<QString>& common = CommonWords::english();
  benchmark::DoNotOptimize(LearnedVocabulary::spellingFixes(texts.mid(0, 10), common));
  for (auto _ : state) benchmark::DoNotOptimize(LearnedVocabulary::spellingFixes(texts, common));
}
BENCHMARK(BM_SpellingFixesOfTheHistory)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_ReviewAlignment(benchmark::State& state) {
  const qsizetype words = state.range(0);
  QStringList original;
  QStringList edited;
  for (qsizetype index = 0; index < words; ++index) {
    original << QStringLiteral("word%1").arg(index % 97);
    edited << QStringLiteral("word%1").arg((index * 3) % 101);
  }
  // Different first and last words, so that all of both texts is the changed middle.
  original.front() = QStringLiteral("kubernetis");
  edited.front() = QStringLiteral("Kubernetes");
  original.back() = QStringLiteral("grafanna");
  edited.back() = QStringLiteral("Grafana");
  const QString before = original.join(u' ');
  const QString after = edited.join(u' ');
  benchmark::DoNotOptimize(LearnedVocabulary::substitutions(QStringLiteral("a b"), QStringLiteral("a c"), {}));
  for (auto _ : state) benchmark::DoNotOptimize(LearnedVocabulary::substitutions(before, after, {}));
}
BENCHMARK(BM_ReviewAlignment)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
