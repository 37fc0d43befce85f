// A 200-word dictation through the ONNX formatting tagger and the runner: pieces (cached after the
// first round, as in steady use), windows of 128 ids with 16 shared, one model run each, merging and
// thresholds. Its floor is the same windows run straight on a session of the same graph, with no
// tokenising, merging or queue. Each round runs both sides, their order swapped every round. The
// graph is the generated fixture (each word's scores a row of a table), so the figures are the
// tagger's and the runner's own cost; a real model adds its compute per window on top.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/fixtures/TinyTaggerFolder.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

constexpr int maxTokens = 128;
constexpr int overlap = 16;
constexpr int dictationWords = 200;

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

const platform::OnnxRunnerLocation& runner() {
  static const platform::OnnxRunnerLocation location = [] {
    auto found = platform::locateOnnxRunner();
    if (!found) qFatal("%s", qPrintable(found.error().description()));
    return *found;
  }();
  return location;
}

const QStringList vocabulary{"so", "the", "meeting", "is", "on", "tuesday", "and", "we", "need", "to", "send", "the",
                             "report", "before", "noon", "um", "i", "think", "that", "works", "for", "everyone",
                             "please", "check", "with", "sarah", "about", "budget", "numbers", "thanks"};

// Two hundred words of the vocabulary with a few it lacks, which cut into several pieces.
QStringList dictation() {
  QStringList words;
  for (int i = 0; i < dictationWords; ++i)
    words << (i % 17 == 16 ? QStringLiteral("quarterly%1").arg(i) : vocabulary[i % vocabulary.size()]);
  return words;
}

const QString& taggerFolder() {
  static QTemporaryDir models;
  static const QString folder = [] {
    testing::TinyTaggerFolder tiny(vocabulary);
    tiny.setScores("tuesday", "case", {0.0f, 0.0f, 0.9f, 0.1f});
    tiny.setScores("noon", "punct", {0.1f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    tiny.setScores("um", "delete", {0.05f, 0.95f, 0.0f, 0.0f});
    const QString path = models.filePath(QStringLiteral("tagger"));
    auto written = tiny.write(path, testing::TinyTaggerFolder::configuration(maxTokens, overlap),
                              testing::TinyTaggerFolder::thresholds());
    if (!written) qFatal("%s", qPrintable(written.error()));
    return path;
  }();
  return folder;
}

template <typename T>
T must(Expected<T, platform::OnnxError> value) {
  if (!value) qFatal("%s", qPrintable(value.error().description()));
  return std::move(value).value();
}

// The floor: the tagger's own windows, run straight on a session.
class SessionAlone {
 public:
  explicit SessionAlone(const std::vector<FormattingTaggerWindow>& windows)
      : onnx_(platform::makeOnnxRunnerEnvironment(runner())), windows_(windows) {
    session_ = must(onnx_->createSession(QDir(taggerFolder()).filePath(QStringLiteral("tagger.onnx")),
                                         platform::OnnxSessionOptions{.intraOpThreads = 4, .fullOptimisation = true}));
  }
  double run() {
    const auto begun = Clock::now();
    for (const auto& window : windows_) {
      const std::vector<std::int64_t> ids(window.ids.begin(), window.ids.end());
      const std::vector<std::int64_t> mask(ids.size(), 1);
      const std::vector<std::int64_t> starts(window.wordPositions.begin(), window.wordPositions.end());
      const auto n = static_cast<std::int64_t>(ids.size());
      const auto w = static_cast<std::int64_t>(starts.size());
      auto outputs = must(session_->run({{"input_ids", must(onnx_->createTensor({1, n}, std::span<const std::int64_t>(ids)))},
                                         {"attention_mask", must(onnx_->createTensor({1, n}, std::span<const std::int64_t>(mask)))},
                                         {"word_index", must(onnx_->createTensor({1, w}, std::span<const std::int64_t>(starts)))}},
                                        {"punct", "case", "delete", "brk"}));
      for (const auto& [name, value] : outputs) (void)must(onnx_->read(*value));
    }
    return milliseconds(Clock::now() - begun);
  }

 private:
  std::shared_ptr<platform::OnnxEnvironment> onnx_;
  std::shared_ptr<platform::OnnxSession> session_;
  std::vector<FormattingTaggerWindow> windows_;
};

void BM_TaggingA200WordDictation(benchmark::State& state) {
  OnnxFormattingTaggerDependencies dependencies;
  dependencies.makeEnvironment = [] { return platform::makeOnnxRunnerEnvironment(runner()); };
  dependencies.memoryMode = [] { return MemoryMode::fastest; };
  dependencies.clock = std::make_shared<platform::BootTimeClock>();
  OnnxFormattingTagger tagger(taggerFolder(), std::move(dependencies));
  const QStringList words = dictation();
  // The first tagging loads the model and fills the piece cache, as the first dictation does.
  const auto loadBegun = Clock::now();
  if (auto first = tagger.tag(words, QStringLiteral("en"), {}); !first) qFatal("%s", qPrintable(first.error().message));
  const double firstUse = milliseconds(Clock::now() - loadBegun);
  const auto pieces = tagger.pieces(words);
  if (!pieces) qFatal("%s", qPrintable(pieces.error().description()));
  const auto windows = FormattingTaggerPlanning::windows(*pieces, maxTokens, overlap, testing::TinyTaggerFolder::bosID,
                                                         testing::TinyTaggerFolder::eosID);
  SessionAlone floor(windows);
  (void)floor.run();

  std::vector<double> ours, alone;
  int round = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      if ((side + round) % 2 == 0) {
        const auto begun = Clock::now();
        auto tags = tagger.tag(words, QStringLiteral("en"), {});
        ours.push_back(milliseconds(Clock::now() - begun));
        if (!tags || tags->size() != static_cast<std::size_t>(words.size())) qFatal("tagging failed");
      } else {
        alone.push_back(floor.run());
      }
    }
    ++round;
  }
  const double perDictation = bench::percentile(ours, 0.5);
  const double floorPerDictation = bench::percentile(alone, 0.5);
  const double perWindow = perDictation / static_cast<double>(windows.size());
  state.counters["windows"] = static_cast<double>(windows.size());
  state.counters["dictation_ms"] = perDictation;
  state.counters["window_ms"] = perWindow;
  state.counters["floor_ms"] = floorPerDictation;
  state.counters["first_use_ms"] = firstUse;
  const double budget = FormattingTaggerBudget::seconds * 1000.0;
  bench::verdict("200-word dictation through the tagger", bench::number("%.2f ms", perDictation),
                 bench::number("floor (its %d windows on the session alone) %.2f ms", static_cast<int>(windows.size()),
                               floorPerDictation),
                 bench::number("under the pass's %.0f ms budget", budget), perDictation < budget);
  bench::verdict("one window through the tagger", bench::number("%.2f ms", perWindow),
                 bench::number("floor %.2f ms", floorPerDictation / static_cast<double>(windows.size())),
                 bench::number("under the pass's %.0f ms budget", budget), perWindow < budget);
}
BENCHMARK(BM_TaggingA200WordDictation)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
