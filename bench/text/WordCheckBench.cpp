// Time of the word check's two costly steps. spot: 10 terms of 4 to 8 pieces, each scored over one
// hour of frames of the 1,024-piece model (45,000 frames of 0.08 s). candidates: 100 terms against a
// dictation of 500 heard words. Goals: candidates under 50 ms; the spotting of ten terms over an
// hour under 1 s, against the hour of audio it scores (the check runs once per dictation, never
// over more than its own audio).

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

#include "pellumar/core/wordcheck/WordCheck.h"

namespace {

using namespace pellumar;

constexpr qint64 pieceCount = 1024;
constexpr qint64 width = pieceCount + 1;
constexpr qint64 hourOfFrames = 3600 * 100 / 8;

const WordCheckFrames& hourOfAudio() {
  static const WordCheckFrames frames = [] {
    WordCheckFrames made;
    made.width = width;
    made.frameSeconds = 0.08;
    made.logProbabilities.resize(static_cast<size_t>(width * hourOfFrames));
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-30.0f, -0.01f);
    for (float& value : made.logProbabilities) value = noise(generator);
    return made;
  }();
  return frames;
}

void BM_SpotTenTermsOverAnHour(benchmark::State& state) {
  const WordCheckFrames& frames = hourOfAudio();
  std::vector<QList<qint64>> terms;
  for (qint64 term = 0; term < 10; ++term) {
    QList<qint64> pieces;
    for (qint64 piece = 0; piece < 4 + term % 5; ++piece) pieces.append((term * 97 + piece * 13) % pieceCount);
    terms.push_back(pieces);
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    for (const auto& pieces : terms) benchmark::DoNotOptimize(WordCheck::spot(pieces, frames, 0, frames.count()));
    times.stop();
  }
  pellumar::bench::verdict("spotting ten terms over an hour, median", pellumar::bench::number("%.0f ms", times.median()),
                           "against the hour of audio it scores", "under 1,000 ms", times.median() < 1000);
  state.SetItemsProcessed(state.iterations() * 10 * hourOfFrames);
}
BENCHMARK(BM_SpotTenTermsOverAnHour)->Unit(benchmark::kMillisecond);

void BM_CandidatesHundredTermsFiveHundredWords(benchmark::State& state) {
  const QStringList sentence = QStringLiteral(
                                   "so we moved the cube and eddies cluster to post gres and then sent it to jason "
                                   "before the kafka stream went down on friday afternoon")
                                   .split(u' ');
  std::vector<TranscriptWord> words;
  for (int index = 0; index < 500; ++index) {
    const double start = index * 0.3;
    words.emplace_back(sentence[index % sentence.size()], start, start + 0.25, 0.8);
  }
  QStringList terms{"Kubernetes", "Postgres", "JSON", "Kafka", "GitHub", "TypeScript", "Cloudflare", "New York"};
  for (int index = static_cast<int>(terms.size()); index < 100; ++index) {
    terms.append(QStringLiteral("Projectname%1").arg(index));
  }
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(WordCheck::candidates(words, terms));
    times.stop();
  }
  pellumar::bench::verdict("candidates of 100 terms in 500 words, median",
                           pellumar::bench::number("%.2f ms", times.median()),
                           "against the whole word check's 100 ms", "under 50 ms", times.median() < 50);
}
BENCHMARK(BM_CandidatesHundredTermsFiveHundredWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
