// The live stream of the transcribe.cpp engine (the unified preset over the native library) on the
// generated one-duration model the tests use, fed 10 s of speech-like sound in pieces of 0.1 s, as
// the live preview feeds it.
//
// - cost per feed: the wall time of each feed, beside an offline run of the same audio heard so far
//   (the engine's preview of those samples: what a stream step decodes again over its window). Both
//   run in one loop, in turn first each feed. Goal: the median feed under 100 ms, so that the stream
//   keeps up with the speech it is fed.
// - commit lag: for each word the stream commits, the audio heard past the word's end when it was
//   committed plus the wall time of that feed. A word's end is read from the offline run of the
//   same audio, whose words are those the stream's decode of the window gives. Goal: under 1.5 s.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/BenchInputs.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

constexpr int kRate = 16000;
constexpr double kSeconds = 10.0;
constexpr std::size_t kPiece = kRate / 10;
constexpr double kFeedGoalMs = 100.0;
constexpr double kLagGoalMs = 1500.0;

using pellumar::TranscribeCppEngine;
using Preset = pellumar::TranscribeCppConfiguration;

struct Setup {
  QTemporaryDir folder;
  QString problem;
  QString path;
  pellumar::VerifiedEngine pinned;
  std::vector<float> sound = pellumar::bench::speechLikeSound(kSeconds, 11, 0.05);
  std::shared_ptr<pellumar::VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<pellumar::VerifiedModelCatalog::VerificationCache>();

  Setup() {
    path = folder.filePath(Preset::parakeetUnified().modelFilename);
    pellumar::testing::TinyParakeetShape shape;
    shape.oneDuration = true;
    if (!pellumar::testing::writeTinyParakeetModel(path, shape)) {
      problem = QStringLiteral("the generated model could not be written");
      return;
    }
    pinned.descriptor.id = Preset::parakeetUnified().engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = pellumar::VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
    pinned.fileSizeBytes = QFile(path).size();
  }

  std::unique_ptr<TranscribeCppEngine> engine() const {
    TranscribeCppEngine::Dependencies dependencies;
    dependencies.library = &pellumar::nativeTranscribeLibrary();
    dependencies.catalogue = [pinned = pinned](const QString&) { return std::optional(pinned); };
    dependencies.verifications = verifications;
    dependencies.mediaReader = pellumar::platform::systemMediaReader();
    return std::make_unique<TranscribeCppEngine>(Preset::parakeetUnified(), path, std::move(dependencies));
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

const pellumar::LanguageProfile english{QStringLiteral("en"), pellumar::TranscriptionOutputMode::spokenLanguage};

double millisecondsOf(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

int wordCount(const QString& text) { return static_cast<int>(text.split(u' ', Qt::SkipEmptyParts).size()); }

void BM_TranscribeStreamFeedAndCommitLag(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) {
    state.SkipWithError(shared.problem.toStdString().c_str());
    return;
  }
  qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(pellumar::bench::decodeThreadsFromEnvironment(2)));
  auto engine = shared.engine();
  if (!pellumar::testing::waitForResult(engine->prepare({}))) {
    state.SkipWithError("the engine could not load the model");
    return;
  }
  std::vector<double> feeds;
  std::vector<double> offline;
  std::vector<double> lags;
  int committedWords = 0;
  for (auto _ : state) {
    auto opened = pellumar::testing::waitForResult(engine->beginLiveStream(english));
    if (!opened) {
      state.SkipWithError("the stream did not open");
      return;
    }
    auto stream = *opened;
    int handedOut = 0;
    double streamMs = 0;
    for (std::size_t piece = 1; piece * kPiece <= shared.sound.size(); ++piece) {
      const std::size_t heard = piece * kPiece;
      double feedMs = -1;
      pellumar::Expected<pellumar::LiveStreamUpdate, pellumar::EngineFailure> update = pellumar::LiveStreamUpdate{};
      std::optional<pellumar::TranscriptionResult> decoded;
      const auto runFeed = [&] {
        QElapsedTimer clock;
        clock.start();
        update = pellumar::testing::waitForResult(
            stream->feed(std::vector<float>(shared.sound.begin() + static_cast<std::ptrdiff_t>(heard - kPiece),
                                            shared.sound.begin() + static_cast<std::ptrdiff_t>(heard))));
        feedMs = millisecondsOf(clock);
      };
      const auto runOffline = [&] {
        QElapsedTimer clock;
        clock.start();
        auto result = pellumar::testing::waitForResult(engine->enqueuePreview(
            std::vector<float>(shared.sound.begin(), shared.sound.begin() + static_cast<std::ptrdiff_t>(heard)), english,
            {}));
        offline.push_back(millisecondsOf(clock));
        if (result) decoded = std::move(result).value();
      };
      if (piece % 2 == 0) {
        runFeed();
        runOffline();
      } else {
        runOffline();
        runFeed();
      }
      if (!update) {
        state.SkipWithError(update.error().localizedDescription().toStdString().c_str());
        return;
      }
      feeds.push_back(feedMs);
      streamMs += feedMs;
      const int fresh = wordCount(update->newWords);
      if (fresh > 0 && decoded) {
        const double heardMs = static_cast<double>(heard) * 1000.0 / kRate;
        for (int word = handedOut; word < handedOut + fresh && word < static_cast<int>(decoded->words.size()); ++word) {
          lags.push_back(heardMs - decoded->words[static_cast<std::size_t>(word)].endSeconds * 1000.0 + feedMs);
        }
      }
      handedOut += fresh;
    }
    (void)pellumar::testing::waitForResult(stream->finish());
    committedWords = handedOut;
    state.SetIterationTime(streamMs / 1000.0);
  }
  using pellumar::bench::number;
  using pellumar::bench::percentile;
  const double feedMedian = percentile(feeds, 0.5);
  pellumar::bench::verdict(
      "stream cost per 0.1 s feed, generated",
      number("median %.2f ms, p99 %.2f ms over %zu feeds", feedMedian, percentile(feeds, 0.99), feeds.size()),
      number("peer (an offline run of the same audio so far) median %.2f ms", percentile(offline, 0.5)),
      number("median under %.0f ms", kFeedGoalMs), feedMedian < kFeedGoalMs);
  if (lags.empty()) {
    pellumar::bench::verdict("commit lag from a word's end, generated", "no word was committed before the end",
                             "floor (the stable lag) 1000 ms", "under 1500 ms", false);
    return;
  }
  const double lagMedian = percentile(lags, 0.5);
  const double lagP95 = percentile(lags, 0.95);
  pellumar::bench::verdict(
      "commit lag from a word's end, generated",
      number("median %.0f ms, p95 %.0f ms over %zu words (%d committed while fed)", lagMedian, lagP95, lags.size(),
             committedWords),
      "floor (the stream's stable lag) 1000 ms", number("p95 under %.0f ms", kLagGoalMs), lagP95 < kLagGoalMs);
}

}  // namespace

BENCHMARK(BM_TranscribeStreamFeedAndCommitLag)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
