// The costs of the Parakeet CPU decoders on the catalogued 110M shape (1,025 tokens, 1,030 joint
// outputs, random weights), each paired with its floor, the OpenBLAS calls the work cannot do
// without, run alternately in one loop with the order turning each round:
// - one decoder step (the LSTM and the predictor projection) against its two matrix-vector
//   products alone; goal: within 1.5 × the floor;
// - one greedy window of 30 s (375 frames) against one joint product per frame and one step's
//   products per emitted token; goal: within 1.5 × the floor;
// - the beam search at beam 16 on a joint tilted to always prefer duration 0, per frame, against
//   the products of the most expansions the search allows on a frame (16 per depth, up to the cap
//   of 10 zero-duration tokens, each one joint and one step); goal: within that floor.
#include <benchmark/benchmark.h>

#include <cblas.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <vector>

#include "pellumar/parakeetruntime/decoding/BeamSearch.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoderBeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoderJoint.h"
#include "pellumar/parakeetruntime/decoding/TdtGreedyDecoding.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar::parakeetruntime;
using pellumar::bench::number;
using Clock = std::chrono::steady_clock;

constexpr int kTokens = 1025;
constexpr int kOutputs = 1030;
constexpr int kFrames = 375;
constexpr int kCap = 10;
constexpr int kBeam = 16;

double micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

// A weights file of the layout with small random values; `durationZeroTilt` is added to the
// output bias of duration 0, so that the joint prefers staying on the frame.
std::unique_ptr<TdtDecoder> makeDecoder(const QTemporaryDir& dir, float durationZeroTilt) {
  const QString path = dir.filePath("tdt.bin");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
  std::mt19937 random(7);
  std::normal_distribution<float> normal(0.0f, 0.04f);
  for (const auto& [name, shape] : TdtDecoder::layout(kTokens, kOutputs)) {
    size_t count = 1;
    for (const int64_t d : shape) count *= static_cast<size_t>(d);
    std::vector<float> values(count);
    for (float& v : values) v = normal(random);
    if (name == "joint_out_b") values[kTokens] += durationZeroTilt;
    file.write(reinterpret_cast<const char*>(values.data()), static_cast<qint64>(count * sizeof(float)));
  }
  file.close();
  auto decoder = TdtDecoder::load(path, kTokens, kOutputs, std::nullopt);
  return decoder ? std::move(decoder.value()) : nullptr;
}

std::vector<float> randomProjection() {
  std::mt19937 random(3);
  std::normal_distribution<float> normal(0.0f, 0.5f);
  std::vector<float> rows(static_cast<size_t>(kFrames) * TdtDecoder::hiddenSize);
  for (float& v : rows) v = normal(random);
  return rows;
}

// The floor's products on buffers of the decoder's sizes.
struct Floor {
  std::vector<float> recurrent = std::vector<float>(2560 * 640, 0.01f);
  std::vector<float> predictor = std::vector<float>(640 * 640, 0.01f);
  std::vector<float> output = std::vector<float>(kOutputs * 640, 0.01f);
  std::vector<float> x = std::vector<float>(640, 0.5f);
  std::vector<float> gates = std::vector<float>(2560);
  std::vector<float> y = std::vector<float>(kOutputs);
  void step() {
    cblas_sgemv(CblasRowMajor, CblasNoTrans, 2560, 640, 1.0f, recurrent.data(), 640, x.data(), 1, 1.0f, gates.data(), 1);
    cblas_sgemv(CblasRowMajor, CblasNoTrans, 640, 640, 1.0f, predictor.data(), 640, x.data(), 1, 1.0f, y.data(), 1);
  }
  void joint() {
    cblas_sgemv(CblasRowMajor, CblasNoTrans, kOutputs, 640, 1.0f, output.data(), 640, x.data(), 1, 1.0f, y.data(), 1);
  }
};

void BM_TdtDecoderStep(benchmark::State& state) {
  QTemporaryDir dir;
  auto decoder = makeDecoder(dir, 0.0f);
  if (!decoder) return state.SkipWithError("the decoder did not load");
  Floor floor;
  constexpr int kSteps = 200;
  double ours = 0, bare = 0;
  int rounds = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool oursNow = (side + rounds) % 2 == 0;
      const auto begun = Clock::now();
      for (int i = 0; i < kSteps; ++i) {
        if (oursNow) {
          decoder->step(i % kTokens);
        } else {
          floor.step();
        }
      }
      (oursNow ? ours : bare) += micros(begun) / kSteps;
    }
    ++rounds;
    benchmark::DoNotOptimize(decoder->pred().data());
  }
  ours /= rounds;
  bare /= rounds;
  state.counters["us_per_step"] = ours;
  state.counters["floor_us"] = bare;
  pellumar::bench::verdict("TdtDecoder step", number("%.1f us", ours), number("BLAS calls alone %.1f us", bare),
                           "<= 1.5 x the floor", ours <= 1.5 * bare);
}

void BM_GreedyTdtWindow(benchmark::State& state) {
  QTemporaryDir dir;
  auto decoder = makeDecoder(dir, 0.0f);
  if (!decoder) return state.SkipWithError("the decoder did not load");
  const std::vector<float> projection = randomProjection();
  TdtDecoderJoint joint(*decoder, projection);
  const TdtGreedyDecoding::Rules rules{kTokens - 1, {0, 1, 2, 3, 4}, kCap};
  Floor floor;
  double ours = 0, bare = 0;
  size_t tokens = 0;
  int rounds = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool oursNow = (side + rounds) % 2 == 0;
      const auto begun = Clock::now();
      if (oursNow) {
        TdtGreedyDecoding::Carry carry;
        tokens = TdtGreedyDecoding::decode(joint, rules, {kFrames, 0, 0, kFrames}, carry).ids.size();
        ours += micros(begun);
      } else {
        for (int f = 0; f < kFrames; ++f) floor.joint();
        for (size_t t = 0; t < tokens; ++t) floor.step();
        bare += micros(begun);
      }
    }
    ++rounds;
  }
  ours /= rounds;
  bare /= rounds;
  state.counters["us_per_window"] = ours;
  state.counters["tokens"] = static_cast<double>(tokens);
  pellumar::bench::verdict("Greedy TDT window (30 s)", number("%.0f us, %zu tokens", ours, tokens),
                           number("BLAS calls alone %.0f us", bare), "<= 1.5 x the floor", ours <= 1.5 * bare);
}

void BM_BeamAdversarialJoint(benchmark::State& state) {
  QTemporaryDir dir;
  auto decoder = makeDecoder(dir, 12.0f);
  if (!decoder) return state.SkipWithError("the decoder did not load");
  constexpr int kBeamFrames = 25;  // two seconds of audio
  const std::vector<float> projection = randomProjection();
  TdtDecoderBeamNetworks networks(*decoder, projection);
  const V3GreedyDecoding::Rules rules{kTokens - 1, {0, 1, 2, 3, 4}, kCap};
  const V3GreedyDecoding::CheckCancellation goOn = [] { return pellumar::Status<ParakeetFailure>(pellumar::Done{}); };
  Floor floor;
  double ours = 0, bare = 0;
  int rounds = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool oursNow = (side + rounds) % 2 == 0;
      const auto begun = Clock::now();
      if (oursNow) {
        auto found = ParakeetBeamSearch::search(networks, kBeamFrames, kBeam, kBeam, true, rules, {}, goOn);
        benchmark::DoNotOptimize(found);
        ours += micros(begun) / kBeamFrames;
      } else {
        for (int e = 0; e < kBeam * kCap; ++e) {
          floor.joint();
          floor.step();
        }
        bare += micros(begun);
      }
    }
    ++rounds;
  }
  ours /= rounds;
  bare /= rounds;
  state.counters["us_per_frame"] = ours;
  pellumar::bench::verdict("Beam 16, adversarial joint, per frame", number("%.0f us", ours),
                           number("BLAS calls of 16 x 10 expansions %.0f us", bare), "<= the floor", ours <= bare);
}

BENCHMARK(BM_TdtDecoderStep)->Iterations(pellumar::bench::unlessBrief(50, 5))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GreedyTdtWindow)->Iterations(pellumar::bench::unlessBrief(20, 2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeamAdversarialJoint)->Iterations(pellumar::bench::unlessBrief(4, 1))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
