/*
 * Drives the whisper engine through its futures, from its description and loading to
 * transcription, cancellation and release. Jobs run on the engine's own queue, so the tests hold
 * work back by queueing longer audio in front of it and then look at which futures have finished.
 * Most engines here are built by the fixture with a small generated model, a catalogue that lists
 * that file, a reader that counts its calls and a generous decode deadline. The last test uses a
 * real model and the engine's default dependencies, and is skipped when none is configured.
 */
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <thread>

#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;
using namespace std::chrono_literals;
using Outcome = Expected<TranscriptionResult, EngineFailure>;

// Blocks the test thread until the job is done, then returns a copy of its result. A failed job
// still returns normally here, as the failure is carried inside the Expected value.
template <typename T>
T await(QFuture<T> future) {
  future.waitForFinished();
  return future.result();
}

// A void future has no result to return, so the template above cannot serve release().
void await(QFuture<void> future) { future.waitForFinished(); }

// The system's reader that counts the files it is asked for: a job that does no model work never
// reads its recording.
class CountingMediaReader final : public platform::MediaReader {
 public:
  Expected<platform::DecodedAudio, platform::MediaReaderError> readAudio(const QString& path,
                                                                         platform::AudioOutputFormat format) const override {
    // Counted before the system reader is called, so a read that fails is counted as well.
    ++reads_;
    return system_->readAudio(path, format);
  }
  int reads() const { return reads_.load(); }

 private:
  std::shared_ptr<const platform::MediaReader> system_ = platform::systemMediaReader();
  // Mutable because readAudio is const, and atomic because the engine may read on its queue while
  // the test thread asks for the count.
  mutable std::atomic<int> reads_{0};
};

// GoogleTest builds a new fixture object for each test, so the catalogue and the read count start
// afresh, while the speech and model files are shared by the whole process.
class WhisperSpeechEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SpeechFixtures::shared().ready) << SpeechFixtures::shared().problem.toStdString();
    catalogue = testing::TestCatalogue::withFiles({SpeechFixtures::shared().modelPath});
  }
  // A pinned catalogue replaces the fixture's own, which lists just the generated model. The path
  // need not exist: an engine can be built and described without its file.
  std::unique_ptr<WhisperSpeechEngine> engineFor(
      const QString& path, testing::TestCatalogue* pinned = nullptr,
      std::function<double(double)> decodeDeadline = pellumar::testing::unhurriedDecodeDeadline) {
    return std::make_unique<WhisperSpeechEngine>(PellumarConfiguration{path, LanguageProfile::english()},
                                                 WhisperTranscriber::Dependencies{
                                                     (pinned ? *pinned : catalogue).lookup(), nullptr, reader, nullptr, nullptr,
                                                     std::move(decodeDeadline)});
  }
  // Joins whole copies of the spoken clip end to end, so that a decode lasts long enough for other
  // calls to arrive while it is queued or running. The result goes in as samples, without passing
  // through the counting reader.
  static std::vector<float> speechRepeated(int times) {
    auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
    std::vector<float> longer;
    for (int i = 0; i < times; ++i) longer.insert(longer.end(), samples->begin(), samples->end());
    return longer;
  }
  testing::TestCatalogue catalogue;
  std::shared_ptr<const CountingMediaReader> reader = std::make_shared<CountingMediaReader>();
};

TEST_F(WhisperSpeechEngineTest, DescribesAModelTheCatalogueDoesNotKnow) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  const EngineDescriptor card = engine->descriptor();
  EXPECT_EQ(card.id, "ggml-generated-tiny");
  EXPECT_EQ(card.displayName, "Whisper");
  EXPECT_EQ(card.family, EngineFamily::whisper);
  EXPECT_TRUE(card.supportedLanguages.empty());
  EXPECT_TRUE(card.requiresDownload);
  EXPECT_FALSE(card.requiresInternet);
  EXPECT_EQ(card.format, "whisper.cpp GGML");
  EXPECT_EQ(card.license, "MIT");
  EXPECT_EQ(card.attribution, "OpenAI Whisper weights converted for whisper.cpp by ggml-org.");
  EXPECT_EQ(card.privacyNote, "Runs entirely on this computer. No audio leaves the device.");
  // The queue label ends in the model id, so engines for different model ids get different labels.
  EXPECT_EQ(engine->queueLabel(), "com.pellumar.app.whisper-ggml-generated-tiny");
  EXPECT_EQ(engine->engineID(), engine->modelID());
}

TEST_F(WhisperSpeechEngineTest, DescribesACatalogueModelFromItsEntry) {
  ASSERT_FALSE(VerifiedModelCatalog::models().empty());
  const auto model = std::optional<VerifiedModel>(VerifiedModelCatalog::models().front());
  // The catalogue's file name is joined to the fixtures folder, where no such file is expected.
  // The name and licence therefore come from the entry alone, and the engine still reports itself
  // unavailable.
  auto engine = engineFor(SpeechFixtures::shared().folder + "/" + model->filename);
  EXPECT_EQ(engine->descriptor().displayName, model->displayName);
  EXPECT_EQ(engine->descriptor().license, model->license);
  EXPECT_FALSE(engine->isAvailable());
}

TEST_F(WhisperSpeechEngineTest, AvailableWheneverTheFileExistsWhateverTheProfile) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  EXPECT_TRUE(engine->isAvailable());
  // Availability does not promise a usable transcript: this same model is available for Japanese,
  // yet a Japanese job on it fails the language guard after decoding. Asking does not load the
  // model either, as the next check shows.
  EXPECT_TRUE(engine->isAvailable(LanguageProfile{"ja", TranscriptionOutputMode::spokenLanguage}));
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_FALSE(engineFor(SpeechFixtures::shared().folder + "/ggml-absent.bin")->isAvailable());
}

TEST_F(WhisperSpeechEngineTest, TranscribesAWavAndAnMp3OfTheSameSentence) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  // Both files go through one engine, so the second job meets a model that is already loaded. The
  // weights are random, so the test checks for text and ordered times, not for the sentence that
  // was spoken.
  for (const QString& path : {SpeechFixtures::shared().speechWav16k, SpeechFixtures::shared().speechMp3}) {
    const Outcome outcome = await(engine->transcribe(QUrl::fromLocalFile(path), LanguageProfile::english(), std::nullopt, {}));
    ASSERT_TRUE(outcome.hasValue()) << path.toStdString() << ": " << outcome.error().localizedDescription().toStdString();
    EXPECT_FALSE(outcome->finalTranscript.isEmpty());
    ASSERT_FALSE(outcome->segments.empty());
    for (const auto& segment : outcome->segments) {
      EXPECT_GE(segment.startSeconds, 0.0);
      EXPECT_LE(segment.startSeconds, segment.endSeconds);
    }
  }
  EXPECT_TRUE(engine->isLoaded());
}

TEST_F(WhisperSpeechEngineTest, ATranscriptInTheWrongScriptFailsTheLanguageGuard) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  // The generated vocabulary is Latin syllables, so a Japanese profile can never be satisfied.
  const Outcome outcome = await(engine->transcribe(QUrl::fromLocalFile(SpeechFixtures::shared().speechWav16k),
                                                   LanguageProfile{"ja", TranscriptionOutputMode::spokenLanguage},
                                                   std::nullopt, {}));
  ASSERT_FALSE(outcome.hasValue());
  // The accessor gives null when the failure is of another kind, so this must hold before the next
  // line dereferences it.
  ASSERT_NE(outcome.error().engineError(), nullptr) << outcome.error().localizedDescription().toStdString();
  EXPECT_EQ(outcome.error().engineError()->kind(), EngineError::Kind::transcriptionLanguageMismatch);
}

// The trace is bound to the caller's thread and the decode runs on the engine's queue: the engine's
// stages reach it only when the binding travels with the job.
TEST_F(WhisperSpeechEngineTest, ABoundTraceRecordsTheEngineStagesOfItsOwnJobsOnly) {
  using Stage = DictationPerformanceTrace::Stage;
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  auto stagesOf = [](const std::shared_ptr<DictationPerformanceTrace>& trace) {
    std::vector<Stage> stages;
    for (const auto& observation : trace->snapshot()) stages.push_back(observation.stage);
    return stages;
  };

  auto whole = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  // The binding covers just the call that queues the job, and withTrace hands back the future. The
  // decode may run after the binding has ended, so the engine has to take the trace along when the
  // job is queued.
  auto decode = DictationPerformanceContext::withTrace(whole, [&] {
    return engine->transcribe(QUrl::fromLocalFile(SpeechFixtures::shared().speechWav16k), LanguageProfile::english(),
                              std::nullopt, {});
  });
  // A job queued after the bound one, without a trace, must not write into it.
  auto unbound = engine->enqueuePreview(speechRepeated(1), LanguageProfile::english(), std::nullopt, {});
  ASSERT_TRUE(await(decode).hasValue());
  unbound.waitForFinished();
  // Compared after both jobs have finished: had the second one written into this trace, the list
  // would hold more than these three stages.
  EXPECT_EQ(stagesOf(whole), (std::vector<Stage>{Stage::modelReady, Stage::decodeStarted, Stage::decodeFinished}));

  // A preview is not the dictation's decode: only the model being ready counts.
  auto preview = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  auto previewed = DictationPerformanceContext::withTrace(
      preview, [&] { return engine->enqueuePreview(speechRepeated(1), LanguageProfile::english(), std::nullopt, {}); });
  previewed.waitForFinished();
  EXPECT_EQ(stagesOf(preview), (std::vector<Stage>{Stage::modelReady}));
}

// The decode's own error reaches the caller as its case, not only as a sentence to compare.
TEST_F(WhisperSpeechEngineTest, TheTranscribersErrorPassesThroughAsItsCase) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  // Empty samples are the simplest input the transcriber rejects by itself, so the failure comes
  // from its own error type and not from the engine's.
  const Outcome outcome = await(engine->enqueuePreview({}, LanguageProfile::english(), std::nullopt, {}));
  ASSERT_FALSE(outcome.hasValue());
  ASSERT_NE(outcome.error().whisperError(), nullptr) << outcome.error().localizedDescription().toStdString();
  EXPECT_EQ(*outcome.error().whisperError(), WhisperTranscriptionError::invalidAudio);
  EXPECT_EQ(outcome.error().localizedDescription(), "The recorded audio could not be decoded.");
}

TEST_F(WhisperSpeechEngineTest, PrepareWarmsUpOnceUntilRelease) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  EXPECT_TRUE(await(engine->prepare({})).hasValue());
  EXPECT_TRUE(await(engine->prepare({})).hasValue());
  // Two warm-ups share one load. After the release the next prepare has to load again, which
  // brings the count to 2.
  EXPECT_EQ(engine->transcriber().libraryLoadAttempts(), 1);
  EXPECT_TRUE(engine->isLoaded());
  await(engine->release());
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_TRUE(await(engine->prepare({})).hasValue());
  EXPECT_EQ(engine->transcriber().libraryLoadAttempts(), 2);
}

TEST_F(WhisperSpeechEngineTest, ReleaseWaitsForTheRunningDecode) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  auto decode = engine->enqueuePreview(speechRepeated(3), LanguageProfile::english(), std::nullopt, {});
  auto released = engine->release();
  released.waitForFinished();
  // Only the release was waited for, so a finished decode here shows that release stayed behind
  // the job queued before it.
  EXPECT_TRUE(decode.isFinished());
  EXPECT_FALSE(engine->isLoaded());
  // The decode may succeed or fail on its own account, but release must not have cancelled it.
  EXPECT_TRUE(decode.result().hasValue() || !decode.result().error().isCancellation());
}

TEST_F(WhisperSpeechEngineTest, AJobCancelledWhileWaitingFailsAtOnceWithoutDecoding) {
  auto engine = engineFor(SpeechFixtures::shared().modelPath);
  std::stop_source third;
  // Two previews keep the queue busy, so the third job is still waiting when its stop is
  // requested. Its future completes when its turn comes, which is why the first preview is
  // finished by then.
  auto first = engine->enqueuePreview(speechRepeated(2), LanguageProfile::english(), std::nullopt, {});
  auto second = engine->enqueuePreview(speechRepeated(2), LanguageProfile::english(), std::nullopt, {});
  auto cancelled = engine->transcribe(QUrl::fromLocalFile(SpeechFixtures::shared().speechWav16k),
                                      LanguageProfile::english(), std::nullopt, third.get_token());
  third.request_stop();
  cancelled.waitForFinished();
  ASSERT_FALSE(cancelled.result().hasValue());
  EXPECT_TRUE(cancelled.result().error().isCancellation());
  EXPECT_TRUE(first.isFinished());
  // The previews were given samples directly, so a count above zero could come from the cancelled
  // job alone.
  EXPECT_EQ(reader->reads(), 0) << "the cancelled job read its recording";
}

TEST_F(WhisperSpeechEngineTest, CancellingARunningDecodeStopsIt) {
  // Asked for the decode's deadline, the engine holds the model and is about to decode.
  std::atomic<bool> decoding{false};
  // The deadline function doubles as a signal from the engine's queue. The flag it captures by
  // reference is declared before the engine, so it outlives the engine and any job that still
  // calls it.
  auto engine = engineFor(SpeechFixtures::shared().modelPath, nullptr, [&decoding](double audioSeconds) {
    decoding = true;
    return pellumar::testing::unhurriedDecodeDeadline(audioSeconds);
  });
  // Loading beforehand keeps the model's load time out of the five seconds measured below.
  ASSERT_TRUE(await(engine->prepare({})).hasValue());
  // A warm-up's own decode may have asked.
  decoding = false;
  std::stop_source stop;
  const auto started = std::chrono::steady_clock::now();
  auto running = engine->enqueuePreview(speechRepeated(6), LanguageProfile::english(), std::nullopt, stop.get_token());
  // The wait also ends if the job finishes early or a minute passes, so a decode that never starts
  // fails the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!decoding && !running.isFinished() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(decoding.load()) << "the decode never began";
  stop.request_stop();
  running.waitForFinished();
  ASSERT_FALSE(running.result().hasValue());
  EXPECT_TRUE(running.result().error().isCancellation());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(WhisperSpeechEngineTest, UnverifiedAndTruncatedModelsAreRefusedBeforeTheLibrarySeesThem) {
  const QString folder = SpeechFixtures::shared().folder;
  const QString unknown = folder + "/ggml-engine-unlisted.bin";
  const QString truncated = folder + "/ggml-engine-truncated.bin";
  for (const QString& path : {unknown, truncated}) {
    // QFile::copy does not overwrite, so a file left by an earlier run would make the copy fail.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().modelPath, path));
  }
  // The catalogue is made while the copy is still whole, and the file is halved afterwards. The
  // truncated model is thus listed but no longer matches its entry, while the other is intact but
  // not listed. Halving first would pin the short file as the right one.
  auto pinned = testing::TestCatalogue::withFiles({truncated});
  ASSERT_TRUE(QFile::resize(truncated, QFileInfo(truncated).size() / 2));
  for (const QString& path : {unknown, truncated}) {
    auto engine = engineFor(path, &pinned);
    EXPECT_TRUE(await(engine->prepare({})).hasValue());  // warm-up keeps its failure to itself
    const Outcome outcome = await(engine->transcribe(QUrl::fromLocalFile(SpeechFixtures::shared().speechWav16k),
                                                     LanguageProfile::english(), std::nullopt, {}));
    ASSERT_FALSE(outcome.hasValue());
    EXPECT_EQ(outcome.error().localizedDescription(),
              "The installed model failed integrity verification. Download it again in Models.");
    // Still zero after both a warm-up and a transcription: each was turned away before the library
    // was asked to load.
    EXPECT_EQ(engine->transcriber().libraryLoadAttempts(), 0) << path.toStdString();
  }
}

TEST_F(WhisperSpeechEngineTest, ARealModelWritesTheSpokenWords) {
  const QString path = qEnvironmentVariable("PELLUMAR_MODEL_PATH");
  if (path.isEmpty()) GTEST_SKIP() << "no real model: set PELLUMAR_MODEL_PATH to a verified catalogue model file";
  // A file outside the catalogue would be refused as unverified, so it is skipped here rather than
  // reported as a failure.
  if (!VerifiedModelCatalog::modelWithFilename(QFileInfo(path).fileName())) {
    GTEST_SKIP() << "PELLUMAR_MODEL_PATH is not a catalogue model file: " << path.toStdString();
  }
  WhisperSpeechEngine engine(PellumarConfiguration{path, LanguageProfile::english()});
  const Outcome outcome = await(engine.transcribe(QUrl::fromLocalFile(SpeechFixtures::shared().speechWav16k),
                                                  LanguageProfile::english(), std::nullopt, {}));
  ASSERT_TRUE(outcome.hasValue()) << outcome.error().localizedDescription().toStdString();
  const QString heard = outcome->finalTranscript.toLower();
  int found = 0;
  // Each word found adds one, matched in lower case and also inside longer words. Five of the
  // seven are enough, so a real model may mishear two and still pass.
  for (const char* word : {"quick", "brown", "fox", "jumps", "lazy", "dog", "river"}) found += heard.contains(word);
  EXPECT_GE(found, 5) << heard.toStdString();
}

}  // namespace
}  // namespace pellumar
