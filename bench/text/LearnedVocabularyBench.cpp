// Time of learning the terms and the spelling fixes of 5,000 dictations of about 40 words each
// (goal: under 1 s for the tally), and of the substitutions of one Review edit whose changed
// middles are 500 words each, after a warm-up call that compiles the patterns and builds the
// common words. The fixes are measured against the tally of the same history (goal: under 1 s as
// well); the Review edit against the 100 ms a press of Save may take (goal: under 100 ms).

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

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
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(LearnedVocabulary::terms(texts, common, 40));
    times.stop();
  }
  pellumar::bench::verdict("tally of 5,000 dictations, median", pellumar::bench::number("%.1f ms", times.median()), "against the 1 s the learning from the history may take",
                           "under 1000 ms", times.median() < 1000);
}
BENCHMARK(BM_TallyOfTheHistory)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_SpellingFixesOfTheHistory(benchmark::State& state) {
  const QStringList texts = history(static_cast<int>(state.range(0)));
  const QSet<QString>& common = CommonWords::english();
  benchmark::DoNotOptimize(LearnedVocabulary::spellingFixes(texts.mid(0, 10), common));
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(LearnedVocabulary::spellingFixes(texts, common));
    times.stop();
  }
  pellumar::bench::verdict("spelling fixes of 5,000 dictations, median", pellumar::bench::number("%.1f ms", times.median()), "against the tally of the same history and its 1 s",
                           "under 1000 ms", times.median() < 1000);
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
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(LearnedVocabulary::substitutions(before, after, {}));
    times.stop();
  }
  pellumar::bench::verdict("Review edit of 500 changed words, median", pellumar::bench::number("%.1f ms", times.median()), "against the 100 ms a press of Save may take",
                           "under 100 ms", times.median() < 100);
}
BENCHMARK(BM_ReviewAlignment)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
