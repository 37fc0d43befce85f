// The live stream of the transcribe.cpp engine (the unified preset over the native library) on the
// generated one-duration model the tests use, fed 10 s of speech-like sound in pieces of 0.1 s, as
// the live preview feeds it.
//
// - cost per feed: the wall time of each feed, beside an offline run of the same audio heard so far
//   (the engine's preview of those samples: what a stream step decodes again over its window). Both
//   run in one loop, in turn first each feed. Goal: the median feed under 100 ms, so that the stream
//   keeps up with the speech it is fed.
// - commit lag: for each word the stream commits, the audio heard past the word's end when it was
//   committed plus the wall time of that feed. The stream hands out no times, so a word's end is
//   bounded by what it shows: the word ended by the feed whose tail first showed it, and not before
//   the stream's previous decode (half a second earlier), which did not show it yet. The figure is
//   the upper bound: committed at - first shown at + 500 ms + the feed's wall time. Goal: p95 under
//   1.5 s.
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
#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

constexpr int kRate = 16000;
// The peer decodes all the audio so far at every feed, so the run grows with the square of the
// length: a brief run streams 4 s, enough for words to be committed while it is fed.
const double kSeconds = pellumar::bench::unlessBrief(10.0, 4.0);
constexpr std::size_t kPiece = kRate / 10;
constexpr double kFeedGoalMs = 100.0;
constexpr double kLagGoalMs = 1500.0;
// How often the stream decodes again: a word not in one decode ended after it.
constexpr double kDecodeEveryMs = 500.0;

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

QStringList wordsOf(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts); }

// The words of the tail shown now, each with the audio heard when it was first shown.
struct ShownWord {
  QString text;
  double firstShownMs;
};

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
    std::vector<ShownWord> tail;
    for (std::size_t piece = 1; piece * kPiece <= shared.sound.size(); ++piece) {
      const std::size_t heard = piece * kPiece;
      double feedMs = -1;
      pellumar::Expected<pellumar::LiveStreamUpdate, pellumar::EngineFailure> update = pellumar::LiveStreamUpdate{};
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
        (void)pellumar::testing::waitForResult(engine->enqueuePreview(
            std::vector<float>(shared.sound.begin(), shared.sound.begin() + static_cast<std::ptrdiff_t>(heard)), english,
            {}));
        offline.push_back(millisecondsOf(clock));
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
      const double heardMs = static_cast<double>(heard) * 1000.0 / kRate;
      // The committed words left the head of the tail; a word committed unseen was first shown now.
      const QStringList committed = wordsOf(update->newWords);
      for (qsizetype word = 0; word < committed.size(); ++word) {
        const auto index = static_cast<std::size_t>(word);
        const bool seen = index < tail.size() && tail[index].text == committed[word];
        const double firstShown = seen ? tail[index].firstShownMs : heardMs;
        lags.push_back(heardMs - firstShown + kDecodeEveryMs + feedMs);
      }
      const auto kept = std::min(tail.size(), static_cast<std::size_t>(committed.size()));
      std::vector<ShownWord> previous(tail.begin() + static_cast<std::ptrdiff_t>(kept), tail.end());
      tail.clear();
      const QStringList shown = wordsOf(update->tentative);
      for (qsizetype word = 0; word < shown.size(); ++word) {
        const auto index = static_cast<std::size_t>(word);
        const bool same = index < previous.size() && previous[index].text == shown[word];
        tail.push_back({shown[word], same ? previous[index].firstShownMs : heardMs});
      }
      const int fresh = static_cast<int>(committed.size());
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
      "floor (the stream's stable lag) 1000 ms; upper bound of each word", number("p95 under %.0f ms", kLagGoalMs), lagP95 < kLagGoalMs);
}

}  // namespace

BENCHMARK(BM_TranscribeStreamFeedAndCommitLag)->Iterations(pellumar::bench::unlessBrief(3, 1))->UseManualTime()->Unit(benchmark::kMillisecond);
