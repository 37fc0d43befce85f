// Time of spotting 10 keywords in one hour of CTC frames of the 110M layout (45,000 frames of
// 1,025 classes, 184 MB), each keyword spellable in many ways by a vocabulary of single letters
// and letter pairs. The floor is one plain pass over the same frames (the sum of every value),
// which the spotter can't beat by much since it must look at every frame; the two run alternately
// in one loop, the order turned each round. Goal: the spotter within 10 times the floor, so that
// spotting stays a small part of a transcription's cost however long the recording.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <random>
#include <vector>

#include "pellumar/tidewright/spotting/KeywordSpotter.h"

#include "support/Verdict.h"

namespace {

using namespace pellumar::TidewrightAudio;

constexpr qint64 framesPerHour = 45'000;

// 1,024 pieces: the word mark alone and with each letter, the letters, then letter pairs.
QStringList vocabulary() {
  QStringList pieces{QStringLiteral("\u2581")};
  for (char c = 'a'; c <= 'z'; ++c) pieces << QStringLiteral("\u2581") + QLatin1Char(c) << QString(QLatin1Char(c));
  for (char a = 'a'; a <= 'z' && pieces.size() < 1024; ++a) {
    for (char b = 'a'; b <= 'z' && pieces.size() < 1024; ++b) pieces << QString(QLatin1Char(a)) + QLatin1Char(b);
  }
  while (pieces.size() < 1024) pieces << QStringLiteral("<unused%1>").arg(pieces.size());
  return pieces;
}

CtcLogProbabilities hourOfFrames() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-12.0f, -0.01f);
  std::vector<float> values(static_cast<size_t>(framesPerHour * CtcLogProbabilities::classCount));
  for (float& v : values) v = value(random);
  return CtcLogProbabilities(std::move(values));
}

const QStringList keywords{QStringLiteral("kubernetes"), QStringLiteral("cloudflare"), QStringLiteral("postgres"),
                           QStringLiteral("pellumar"),   QStringLiteral("tidewright"), QStringLiteral("parakeet"),
                           QStringLiteral("dictation"),  QStringLiteral("hello world"), QStringLiteral("microphone"),
                           QStringLiteral("transcript")};

double sumOfFrames(const CtcLogProbabilities& frames) {
  double total = 0;
  for (const float v : frames.values()) total += v;
  return total;
}

void spotterAgainstOnePass(benchmark::State& state) {
  const KeywordSpotter spotter(vocabulary());
  const CtcLogProbabilities frames = hourOfFrames();
  pellumar::bench::IterationTimes spotting, onePass;
  bool spotterFirst = true;
  for (auto _ : state) {
    const auto runSpotter = [&] {
      spotting.start();
      benchmark::DoNotOptimize(spotter.detect(keywords, frames, -1000.0f));
      spotting.stop();
    };
    const auto runPass = [&] {
      onePass.start();
      benchmark::DoNotOptimize(sumOfFrames(frames));
      onePass.stop();
    };
    if (spotterFirst) {
      runSpotter();
      runPass();
    } else {
      runPass();
      runSpotter();
    }
    spotterFirst = !spotterFirst;
  }
  const double ratio = spotting.median() / onePass.median();
  state.counters["spotter_ms"] = spotting.median();
  state.counters["one_pass_ms"] = onePass.median();
  pellumar::bench::verdict("10 keywords over 1 h of frames, median",
                           pellumar::bench::number("%.1f ms (%.1f times the floor)", spotting.median(), ratio),
                           pellumar::bench::number("floor: one pass over the frames %.1f ms", onePass.median()),
                           "within 10 times the floor", ratio <= 10.0);
}

}  // namespace

BENCHMARK(spotterAgainstOnePass)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
