// The Cohere decoder loop through the ONNX runner against the same loop inside Node alone. The
// decoder is a generated graph with the real model's cache shape (two caches of [8, 1, 8, 1024, 128]
// floats, 32 MiB each, updated every step) and a vocabulary of the real list's size; each step feeds
// one token and its offset, hands the caches on by handle, reads the scores back and takes the best.
// Each round runs both sides for the same steps, their order swapped every round, and the figure is
// the median time of one step.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"
#include "pellumar/testing/fixtures/OnnxFixtureGraphs.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

constexpr int stepsPerRound = 24;
constexpr std::int64_t vocabulary = 16'384;
constexpr std::int64_t promptLength = 9;

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

const platform::OnnxRunnerLocation& runner() {
  static const platform::OnnxRunnerLocation location = [] {
    auto found = platform::locateOnnxRunner();
    if (!found) qFatal("%s", qPrintable(found.error().description()));
    return *found;
  }();
  return location;
}

const QString& decoderGraph() {
  static QTemporaryDir folder;
  static const QString file = [] {
    auto made = testing::OnnxFixtureGraphs::make(folder.path(), 3, vocabulary, CohereTranscribeEngine::cacheShape(), {});
    if (!made) qFatal("%s", qPrintable(made.error()));
    return QDir(made->folder).filePath(QStringLiteral("decoder.onnx"));
  }();
  return file;
}

template <typename T>
T must(Expected<T, platform::OnnxError> value) {
  if (!value) qFatal("%s", qPrintable(value.error().description()));
  return std::move(value).value();
}

// The engine's loop, through the runner process.
class RunnerLoop {
 public:
  RunnerLoop() : onnx_(platform::makeOnnxRunnerEnvironment(runner())) {
    decoder_ = must(onnx_->createSession(decoderGraph()));
    const std::vector<float> audio(16'000, 0.0f);
    cross_ = must(onnx_->createTensor({1, 16'000}, std::span<const float>(audio)));
    k_ = must(onnx_->createZeroTensor(CohereTranscribeEngine::cacheShape()));
    v_ = must(onnx_->createZeroTensor(CohereTranscribeEngine::cacheShape()));
  }

  double run(int steps, std::int64_t firstOffset) {
    const auto begun = Clock::now();
    for (int step = 0; step < steps; ++step) {
      const std::int64_t input[] = {token_};
      const std::int64_t at[] = {firstOffset + step};
      auto ids = must(onnx_->createTensor({1, 1}, std::span<const std::int64_t>(input)));
      auto offset = must(onnx_->createTensor({}, std::span<const std::int64_t>(at)));
      auto outputs = must(decoder_->run({{"tokens", ids},
                                          {"in_n_layer_self_k_cache", k_},
                                          {"in_n_layer_self_v_cache", v_},
                                          {"n_layer_cross_k", cross_},
                                          {"n_layer_cross_v", cross_},
                                          {"offset", offset}},
                                         {"logits", "out_n_layer_self_k_cache", "out_n_layer_self_v_cache"}));
      if (outputs.size() != 3) qFatal("the decoder graph lacks an output");
      k_ = outputs.at("out_n_layer_self_k_cache");
      v_ = outputs.at("out_n_layer_self_v_cache");
      const auto scores = must(onnx_->read(*outputs.at("logits")));
      std::size_t best = 0;
      for (std::size_t i = 1; i < scores.floats.size(); ++i) {
        if (scores.floats[i] > scores.floats[best]) best = i;
      }
      token_ = static_cast<std::int64_t>(best);
    }
    return milliseconds(Clock::now() - begun);
  }

 private:
  std::shared_ptr<platform::OnnxEnvironment> onnx_;
  std::shared_ptr<platform::OnnxSession> decoder_;
  platform::OnnxValuePtr cross_, k_, v_;
  std::int64_t token_ = 7;
};

// The same loop in a Node process of its own, with the same onnxruntime-node package.
class NodeLoop {
 public:
  NodeLoop() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), runner().modulesFolder);
    node_.setProcessEnvironment(environment);
    node_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node_.start(runner().node, {QStringLiteral(PELLUMAR_BENCH_DECODER_LOOP), decoderGraph()});
    if (line() != "ready") qFatal("the Node loop did not start");
  }
  ~NodeLoop() {
    node_.closeWriteChannel();
    node_.waitForFinished(10'000);
  }

  // Node's own measure of the steps, so that the pipe to this process is not counted.
  double run(int steps, std::int64_t firstOffset) {
    node_.write(QByteArray::number(steps) + ' ' + QByteArray::number(firstOffset) + '\n');
    bool ok = false;
    const double elapsed = line().toDouble(&ok);
    if (!ok) qFatal("the Node loop gave no time");
    return elapsed;
  }

 private:
  QByteArray line() {
    while (!node_.canReadLine()) {
      if (!node_.waitForReadyRead(120'000)) qFatal("the Node loop stopped: %s", qPrintable(node_.errorString()));
    }
    return node_.readLine().trimmed();
  }

  QProcess node_;
};

void BM_CohereStepThroughTheRunner(benchmark::State& state) {
  RunnerLoop ours;
  NodeLoop alone;
  // The first steps warm both sides up (the graph's first runs allocate its buffers).
  (void)ours.run(4, promptLength);
  (void)alone.run(4, promptLength);
  std::vector<double> runnerStep, nodeStep;
  int round = 0;
  for (auto _ : state) {
    // The offsets stay within the caches' 1024 positions, as in a transcription.
    const std::int64_t first = promptLength + (round * stepsPerRound) % (1024 - promptLength - stepsPerRound);
    for (int side = 0; side < 2; ++side) {
      if ((side + round) % 2 == 0) {
        runnerStep.push_back(ours.run(stepsPerRound, first) / stepsPerRound);
      } else {
        nodeStep.push_back(alone.run(stepsPerRound, first) / stepsPerRound);
      }
    }
    ++round;
  }
  const double runnerMs = bench::percentile(runnerStep, 0.5);
  const double nodeMs = bench::percentile(nodeStep, 0.5);
  state.counters["step through runner ms"] = runnerMs;
  state.counters["step in Node ms"] = nodeMs;
  state.counters["ratio"] = runnerMs / nodeMs;
  bench::verdict("Cohere decoder step through the runner",
                 bench::number("%.2f ms (%.2fx)", runnerMs, runnerMs / nodeMs),
                 bench::number("the same loop in Node alone %.2f ms", nodeMs), "<= 1.2x Node alone",
                 runnerMs <= 1.2 * nodeMs);
}
// A brief run takes two rounds.
BENCHMARK(BM_CohereStepThroughTheRunner)->Iterations(pellumar::bench::unlessBrief(20, 2))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
