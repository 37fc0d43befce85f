/*
 * Tests a speech recognition engine from its static helpers up to whole decodings: how audio is
 * cut into chunks, how token ids become text, how the character list is parsed, and what a caller
 * gets when chunks fail. The engine tests share a fixture that puts a character list into a
 * temporary model folder. A test adds a model file, calls pin() to record the hashes of both, and
 * then makes an engine whose graph is run by a fake environment or a runner. Results come back
 * through futures, which most tests wait for before they look at the outcome.
 */
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/HostileOnnxRunner.h"
#include "pellumar/testing/fixtures/OnnxFixtureGraphs.h"
#include "pellumar/testing/fixtures/SwappedPinnedFile.h"

namespace pellumar {
namespace {

namespace Catalog = VerifiedEngineCatalog;

TEST(OmnilingualChunksTest, RangesCutBetweenTwentyAndThirtySeconds) {
  struct Case {
    std::size_t samples;
    std::size_t chunks;
  };
  // 480'000 samples are 30 seconds at 16 kHz, the longest audio left in one piece; one sample more
  // makes two. Of 65 seconds, a first cut between 20.05 and 29.95 leaves 35.05 to 44.95, and a
  // second leaves at most 24.9, so the count is 3 wherever the cuts fall. No samples at all still
  // give one empty range.
  for (const Case& c : {Case{0, 1}, Case{480'000, 1}, Case{480'001, 2}, Case{65 * 16'000, 3}}) {
    const std::vector<float> audio(c.samples, 0.5f);
    const auto ranges = OmnilingualASREngine::chunkRanges(audio, 16'000);
    ASSERT_EQ(ranges.size(), c.chunks) << c.samples;
    EXPECT_EQ(ranges.front().first, 0u);
    EXPECT_EQ(ranges.back().second, c.samples);
    // The last chunk is left out of the length bounds, as it takes whatever remains. A cut lies in
    // the middle of a window of 1'600 samples between 20 and 30 seconds, hence 320'000 + 800 and
    // 480'000 - 800.
    for (std::size_t i = 0; i + 1 < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].second, ranges[i + 1].first);
      const std::size_t length = ranges[i].second - ranges[i].first;
      EXPECT_GE(length, 320'800u);
      EXPECT_LE(length, 479'200u);
    }
  }
  // The cut falls half a window into the quietest window.
  std::vector<float> audio(480'001, 0.5f);
  std::fill(audio.begin() + 400'000, audio.begin() + 401'600, 0.0f);
  EXPECT_EQ(OmnilingualASREngine::chunkRanges(audio, 16'000).front().second, 400'800u);
}

TEST(OmnilingualTextTest, GreedyCtcCollapsesRunsAndSkipsReservedIds) {
  QStringList tokens(10);
  tokens[5] = "o";
  tokens[7] = "l";
  tokens[8] = " ";
  // The two 7s are one l; the 0 adds no text but ends the run, so the next 7 is a second l, and 5
  // gives the o.
  const std::vector<std::int64_t> ids{7, 7, 0, 7, 5};
  EXPECT_EQ(OmnilingualASREngine::greedyText(ids, tokens), "llo");
  // Id 3 has an empty entry and 12 lies past the ten entries, so neither gives text. The 3 also
  // splits the spaces into two runs, so the result shows that neighbouring spaces shrink to one
  // and those at the ends go.
  const std::vector<std::int64_t> spaced{8, 7, 8, 8, 3, 8, 5, 12, 8};
  EXPECT_EQ(OmnilingualASREngine::greedyText(spaced, tokens), "l o");
}

TEST(OmnilingualTextTest, CharacterListIdsStayWithinTheFilesLines) {
  // In the second line the first space is the character and the next one the separator. The lines
  // without a numeric id are passed over. The list is as long as the highest id plus one, 6 + 1 =
  // 7, and ids that no line names, such as 5, stay empty.
  const auto list = OmnilingualASREngine::readTokens("<blk> 0\n  3\na 4\nbad\nb x\nc 6\n");
  ASSERT_TRUE(list.hasValue());
  EXPECT_EQ(list->size(), 7);
  EXPECT_EQ((*list)[3], " ");
  EXPECT_EQ((*list)[4], "a");
  EXPECT_EQ((*list)[5], "");
  // One line naming id 10 in a file of eleven lines lays out eleven entries; a huge id is refused.
  const auto sparse = OmnilingualASREngine::readTokens("x 10\n\n\n\n\n\n\n\n\n\n");
  ASSERT_TRUE(sparse.hasValue());
  EXPECT_EQ(sparse->size(), 11);
  for (const char* text : {"x 4000000000\n", "", "a -1\n", "only text\n"}) {
    const auto refused = OmnilingualASREngine::readTokens(text);
    ASSERT_FALSE(refused.hasValue()) << text;
    EXPECT_EQ(refused.error().description(), "Omnilingual ASR's character list could not be read.");
  }
}

// Gives each test a model folder that holds the character list but no model, since tests differ in
// what they put there.
class OmnilingualEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(models_.isValid());
    ASSERT_TRUE(QDir(models_.path()).mkpath(Catalog::omnilingualDirectoryName));
    folder_ = QDir(models_.path()).filePath(Catalog::omnilingualDirectoryName);
    QFile tokens(QDir(folder_).filePath(Catalog::omnilingualTokensFilename));
    ASSERT_TRUE(tokens.open(QIODevice::WriteOnly));
    // Ten entries, ids 0 to 9, which is why the fake graphs give ten scores per step. Id 8 is the
    // space; the tests spell with a (4), o (5), l (7) and e (9).
    tokens.write("<blk> 0\n<s> 1\n</s> 2\n<unk> 3\na 4\no 5\n| 6\nl 7\n  8\ne 9\n");
  }
  // Hashes what lies in the folder at this moment, so it has to run after the model is written and
  // before an engine asks for the pins.
  void pin() {
    pinned_.clear();
    for (const QString& name : {Catalog::omnilingualModelFilename, Catalog::omnilingualTokensFilename}) {
      QFile file(QDir(folder_).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      pinned_.push_back({name, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                         bytes.size()});
    }
  }
  std::unique_ptr<OmnilingualASREngine> engine(std::shared_ptr<platform::OnnxEnvironment> onnx) {
    OmnilingualASREngine::Dependencies dependencies;
    dependencies.onnx = std::move(onnx);
    dependencies.mediaReader = media_;
    // Reads pinned_ when the engine asks, not when it is made. The lambda holds the fixture's
    // address, so the engine must not outlive the fixture; as a local of the test body it does
    // not.
    dependencies.pinnedFiles = [this] { return pinned_; };
    return std::make_unique<OmnilingualASREngine>(models_.path(), std::move(dependencies));
  }
  static OmnilingualASREngine::Outcome wait(QFuture<OmnilingualASREngine::Outcome> future) {
    future.waitForFinished();
    return future.result();
  }

  QTemporaryDir models_;
  QString folder_;
  std::vector<ModelArtifactVerifier::BundleFile> pinned_;
  std::shared_ptr<platform::FakeMediaReader> media_ = std::make_shared<platform::FakeMediaReader>();
};

TEST_F(OmnilingualEngineTest, TheFixtureGraphRunsThroughTheRunnerUnderItsOwnInputName) {
  auto location = platform::locateOnnxRunner();
  if (!location) GTEST_SKIP() << location.error().description().toStdString();
  QTemporaryDir graphs;
  auto made = testing::OnnxFixtureGraphs::make(graphs.path(), 3, 20, {1, 1, 1, 1, 1}, {});
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  ASSERT_TRUE(QFile::copy(graphs.filePath("ctc.onnx"), QDir(folder_).filePath(Catalog::omnilingualModelFilename)));
  pin();
  auto omnilingual = engine(platform::makeOnnxRunnerEnvironment(*location));
  ASSERT_TRUE(omnilingual->isAvailable());
  // Two chunks of even length: each says "llo".
  const std::vector<float> samples(35 * 16'000, 0.1f);
  // 35 seconds exceed the 30 a chunk may last, hence two chunks, whose texts are joined by a
  // space. A preview is marked partial even though no chunk failed.
  auto preview = wait(omnilingual->enqueuePreview(samples, LanguageProfile{}, {}));
  ASSERT_TRUE(preview.hasValue()) << preview.error().localizedDescription().toStdString();
  EXPECT_EQ(preview->rawTranscript, "llo llo");
  EXPECT_TRUE(preview->isPartial);
  EXPECT_EQ(preview->modelID, "omnilingual-asr-1b");
}

// The engine list is rebuilt on the main thread, which drops the engines it replaces: one whose
// runner hangs in the middle of a decoding must go at once, not after the call's deadline.
TEST_F(OmnilingualEngineTest, AnEngineWhoseRunnerHangsIsDestroyedWithoutWaitingForTheCallsDeadline) {
  QFile model(QDir(folder_).filePath(Catalog::omnilingualModelFilename));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("graph");
  model.close();
  pin();
  QTemporaryDir runnerFolder;
  auto hung = testing::HostileOnnxRunner::make(runnerFolder.path(), "silent", "run");
  ASSERT_TRUE(hung.hasValue()) << hung.error().toStdString();
  auto omnilingual = engine(platform::makeOnnxRunnerEnvironment(*hung));
  auto pending = omnilingual->enqueuePreview(std::vector<float>(16'000, 0.1f), LanguageProfile{}, {});
  // Waits for the runner's marker file, so that the engine is dropped in the middle of a call and
  // not before one has begun.
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(runnerFolder.filePath("spent")); }, 20'000));
  QElapsedTimer clock;
  clock.start();
  omnilingual.reset();
  // The call's deadline is a minute: only an end that waited for it takes this long.
  EXPECT_LT(clock.elapsed(), 20'000);
  // Asked without waiting first: once the destructor has returned, the future must already be
  // finished, and with an error, or a caller waiting on it would hang.
  ASSERT_TRUE(pending.isFinished());
  EXPECT_FALSE(pending.result().hasValue());
}

// Scores that do not fill the shape they came with (or a shape whose cells overflow) fail the
// chunk; nothing is read past the scores.
TEST_F(OmnilingualEngineTest, ScoresThatDoNotMatchTheirShapeFailTheChunk) {
  QFile model(QDir(folder_).filePath(Catalog::omnilingualModelFilename));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("graph");
  model.close();
  pin();
  // The graph returns 20 scores each time. The first shape wants 1 * 3 * 10 = 30; in the second,
  // 2^62 * 2^62 wraps to 0 in 64 bits, so a bare product would look small enough; the third has a
  // negative size.
  for (const std::vector<std::int64_t>& shape : {std::vector<std::int64_t>{1, 3, 10}, {1, 1LL << 62, 1LL << 62},
                                                  {1, -1, 10}}) {
    auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
    fake->addGraph(model.fileName(), {"x"}, {"logits"},
                   [shape](const platform::FakeOnnxEnvironment::Tensors&)
                       -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                     platform::OnnxTensorData logits{platform::OnnxElementType::float32, shape, std::vector<float>(20, 0.0f), {}};
                     return platform::FakeOnnxEnvironment::Tensors{{"logits", logits}};
                   });
    auto omnilingual = engine(fake);
    auto failed = wait(omnilingual->enqueuePreview(std::vector<float>(16'000, 0.1f), LanguageProfile{}, {}));
    ASSERT_FALSE(failed.hasValue()) << shape[1];
    EXPECT_EQ(failed.error().localizedDescription(), "Omnilingual ASR could not decode this audio.");
  }
}

// The character list is put in another's place after the bundle was checked (as the graph opens):
// the engine parses only the bytes that match the list's pin, whatever lies at its path by then.
TEST_F(OmnilingualEngineTest, ACharacterListSwappedAfterTheCheckIsRefusedNotParsedUnchecked) {
  QFile model(QDir(folder_).filePath(Catalog::omnilingualModelFilename));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("graph");
  model.close();
  const QString tokens = QDir(folder_).filePath(Catalog::omnilingualTokensFilename);
  QFile pinnedFile(tokens);
  ASSERT_TRUE(pinnedFile.open(QIODevice::ReadOnly));
  // Kept so that each row can start from the same bytes. pin() need not run again, as the restored
  // list has the same hash and size.
  const QByteArray pinnedList = pinnedFile.readAll();
  pinnedFile.close();
  pin();
  for (const auto& c : pellumar::testing::swappedPinnedFiles(pinnedList, "f 10\n")) {
    SCOPED_TRACE(c.name);
    auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
    fake->addGraph(model.fileName(), {"x"}, {"logits"},
                   [](const platform::FakeOnnxEnvironment::Tensors&)
                       -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                     platform::OnnxTensorData logits{platform::OnnxElementType::float32, {1, 2, 10}, std::vector<float>(20, 0.0f), {}};
                     return platform::FakeOnnxEnvironment::Tensors{{"logits", logits}};
                   });
    bool swapped = false;
    fake->onEachOpen([&](const QString&) {
      // std::exchange returns the old value, so only the first open of a row does the swap; the
      // flag then tells the check below that it took place.
      if (std::exchange(swapped, true)) return;
      ASSERT_TRUE(pellumar::testing::putInPlaceOf(tokens, c.swappedIn));
    });
    auto omnilingual = engine(fake);
    pellumar::testing::expectPreparedAsTheRowSays(*omnilingual, swapped, c);
    // Each row starts from the pinned list again.
    QFile::remove(tokens);
    // With the swapped-in entry removed, this creates a new file and does not write into what the
    // swap left. The destructor closes it at the end of the row, before the next engine reads it.
    QFile restored(tokens);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(pinnedList);
  }
}

TEST_F(OmnilingualEngineTest, AFailedChunkMarksThePartialResultAndEveryFailedChunkFailsTheRecording) {
  QFile model(QDir(folder_).filePath(Catalog::omnilingualModelFilename));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("graph");
  model.close();
  pin();
  auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
  int calls = 0;
  bool failAll = false;
  // The input is called audio_signal here and x in other tests, as the engine has to go by the
  // graph's own input name.
  fake->addGraph(model.fileName(), {"audio_signal"}, {"logits"},
                 [&](const platform::FakeOnnxEnvironment::Tensors&)
                     -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                   // 65 seconds make three chunks, so the second one fails and the texts of the
                   // first and third are left. With failAll set, each call fails and the counter
                   // stands still.
                   if (failAll || ++calls == 2) return unexpected(platform::OnnxError{platform::OnnxError::Kind::runtimeFailed, "boom"});
                   platform::OnnxTensorData logits{platform::OnnxElementType::float32, {1, 2, 10}, std::vector<float>(20, 0.0f), {}};
                   // Two steps of ten scores: index 4 makes the first step an a, and index 10 + 9
                   // = 19 makes the second an e, so a chunk reads "ae".
                   logits.floats[4] = 1.0f;
                   logits.floats[10 + 9] = 1.0f;
                   return platform::FakeOnnxEnvironment::Tensors{{"logits", logits}};
                 });
  auto omnilingual = engine(fake);
  const std::vector<float> samples(65 * 16'000, 0.1f);
  auto partial = wait(omnilingual->enqueuePreview(samples, LanguageProfile{}, {}));
  ASSERT_TRUE(partial.hasValue());
  EXPECT_EQ(partial->rawTranscript, "ae ae");
  EXPECT_TRUE(partial->isPartial);
  EXPECT_EQ(partial->partialFailure, std::optional<QString>("boom")) << "the failed chunk's error reaches the caller";
  failAll = true;
  auto failed = wait(omnilingual->enqueuePreview(samples, LanguageProfile{}, {}));
  ASSERT_FALSE(failed.hasValue());
  EXPECT_EQ(failed.error().localizedDescription(), "Omnilingual ASR could not decode this audio.");
}

// The dictation's decode marks its stages from the engine's queue; a clean run carries no failure,
// and a preview marks nothing.
TEST_F(OmnilingualEngineTest, ATranscriptionMarksTheDictationsStagesAndAPreviewMarksNone) {
  using Stage = DictationPerformanceTrace::Stage;
  QFile model(QDir(folder_).filePath(Catalog::omnilingualModelFilename));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("graph");
  model.close();
  pin();
  auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
  fake->addGraph(model.fileName(), {"x"}, {"logits"},
                 [](const platform::FakeOnnxEnvironment::Tensors&)
                     -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                   platform::OnnxTensorData logits{platform::OnnxElementType::float32, {1, 1, 10}, std::vector<float>(10, 0.0f), {}};
                   logits.floats[4] = 1.0f;
                   return platform::FakeOnnxEnvironment::Tensors{{"logits", logits}};
                 });
  const QString recording = models_.filePath("speech.wav");
  platform::DecodedAudio audio;
  audio.sampleRate = audio.sourceSampleRate = 16000;
  audio.channels = audio.sourceChannels = 1;
  // One second at 16 kHz, so a single chunk. The recording is not written to disk; the fake reader
  // is given this audio for its path.
  audio.samples.assign(16'000, 0.25f);
  media_->setAudio(recording, audio);
  auto omnilingual = engine(fake);
  const auto stagesOf = [](const DictationPerformanceTrace& trace) {
    std::vector<Stage> stages;
    for (const auto& observation : trace.snapshot()) stages.push_back(observation.stage);
    return stages;
  };

  auto dictation = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  // withTrace returns once the future is made and the wait comes after it, so the engine has to
  // take the trace along to its own queue for the marks to land in it.
  auto decoded = wait(DictationPerformanceContext::withTrace(dictation, [&] {
    return omnilingual->transcribe(QUrl::fromLocalFile(recording), LanguageProfile::english(), std::nullopt, {});
  }));
  ASSERT_TRUE(decoded.hasValue()) << decoded.error().localizedDescription().toStdString();
  EXPECT_EQ(decoded->finalTranscript, "a");
  EXPECT_FALSE(decoded->isPartial);
  EXPECT_EQ(decoded->partialFailure, std::nullopt);
  EXPECT_EQ(stagesOf(*dictation), (std::vector<Stage>{Stage::modelReady, Stage::decodeStarted, Stage::decodeFinished}));

  auto previewTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  // The preview runs under a trace as well, and on the same engine, so the empty list below shows
  // that it left no marks and not that there was no trace to mark.
  auto preview = wait(DictationPerformanceContext::withTrace(previewTrace, [&] {
    return omnilingual->enqueuePreview(audio.samples, LanguageProfile::english(), {});
  }));
  ASSERT_TRUE(preview.hasValue());
  EXPECT_TRUE(stagesOf(*previewTrace).empty());
}

}  // namespace
}  // namespace pellumar
