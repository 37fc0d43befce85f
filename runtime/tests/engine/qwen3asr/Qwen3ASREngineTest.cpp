/*
 * Runs Qwen3ASREngine against a scripted runtime and a small model folder on disk, checking
 * installation, verification, loading, cancellation, release and results. The fixture writes the
 * files, pins their digests and builds an engine whose runtime, media reader and pins it controls.
 * The concurrency tests close a door in the runtime or in a loaded model, wait until the engine's
 * work arrives there, act while it is blocked, then open the door and look at the outcome. Loads
 * and models are numbered from 1, and one runtime can serve several engines, so its counts cover
 * them together.
 */
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ScriptedQwen3AsrRuntime.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/concurrency/ModelJobGate.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/platform/qwen3asr/UnavailableQwen3AsrRuntime.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"

namespace pellumar {
namespace {

using pellumar::testing::ScriptedQwen3AsrRuntime;
using pellumar::testing::waitForFinished;
using pellumar::testing::waitForResult;
using pellumar::testing::waitUntil;
using BundleFile = ModelArtifactVerifier::BundleFile;

// An upper bound for waiting on a condition. The tests judge the condition itself, not how long it
// took.
constexpr int waitMs = 10'000;

// A models folder holding a small Qwen3-ASR folder: the five files with their digests as the
// engine's pins, a tokenizer that builds, and one second of audio at "speech.wav".
class Qwen3ASREngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(models.isValid());
    QDir().mkpath(modelFolder());
    put("config.json", R"({"model_type": "qwen3_asr"})");
    put("model.safetensors", QByteArray(4096, '\x5a'));
    // The vocabulary and the merges have to agree: the single merge "a b" joins two listed tokens
    // into "ab", which is listed as 2.
    put("vocab.json", R"({"a": 0, "b": 1, "ab": 2})");
    put("merges.txt", "#version: 0.2\na b\n");
    put("tokenizer_config.json", R"({"added_tokens_decoder": {"151643": {"content": "<|endoftext|>", "special": true}}})");
    // The files must be complete before this call, since it takes digests and sizes from what is
    // on disk. A later put() without another pinAll() leaves the folder at odds with its pins.
    pinAll();
    media->setAudio(audioPath(), platform::DecodedAudio{16000, 1, 16000, 1, std::vector<float>(16000, 0.1f)});
    engine = makeEngine(runtime);
  }

  QString modelFolder() const { return QDir(models.path()).filePath("qwen3-asr-0.6b-6bit"); }
  QString audioPath() const { return QDir(models.path()).filePath("speech.wav"); }
  QUrl audio() const { return QUrl::fromLocalFile(audioPath()); }

  // Replaces a file's whole content and leaves the pins alone. A failed ASSERT in this helper ends
  // the helper, not the test that called it, though the test is still marked as failed.
  void put(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(modelFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
  }
  // The pins are the files as they are now.
  void pinAll() {
    // The callback in makeEngine() copies the list under the same lock, so a reader on another
    // thread cannot see it half rebuilt.
    std::lock_guard guard(pinsMutex);
    pins.clear();
    for (const char* name : {"config.json", "model.safetensors", "vocab.json", "merges.txt", "tokenizer_config.json"}) {
      QFile file(QDir(modelFolder()).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      // Digest and size come from the same bytes, so the two cannot disagree.
      pins.push_back(BundleFile{name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), bytes.size()});
    }
  }

  std::unique_ptr<Qwen3ASREngine> makeEngine(std::shared_ptr<platform::Qwen3AsrRuntime> backend) {
    Qwen3ASREngine::Dependencies dependencies;
    dependencies.runtime = std::move(backend);
    dependencies.mediaReader = media;
    // The engine gets a callback rather than a list, so a pinAll() after construction shows in the
    // next call. It captures the fixture, which therefore has to outlive the engine.
    dependencies.pinnedFiles = [this] {
      std::lock_guard guard(pinsMutex);
      return pins;
    };
    return std::make_unique<Qwen3ASREngine>(models.path(), std::move(dependencies));
  }

  QFuture<Qwen3ASREngine::Outcome> transcribe(const LanguageProfile& profile = LanguageProfile::english(),
                                             std::optional<QString> prompt = std::nullopt, std::stop_token stop = {}) {
    return engine->transcribe(audio(), profile, prompt, stop);
  }
  // The transcriptions the n-th loaded model served; -1 when no such model was loaded.
  int callsOf(int model) const {
    const auto loaded = runtime->model(model);
    return loaded ? static_cast<int>(loaded->calls().size()) : -1;
  }
  static QString failureText(const EngineFailure& failure) { return failure.localizedDescription(); }

  QTemporaryDir models;
  std::mutex pinsMutex;
  std::vector<BundleFile> pins;
  std::shared_ptr<platform::FakeMediaReader> media = std::make_shared<platform::FakeMediaReader>();
  std::shared_ptr<ScriptedQwen3AsrRuntime> runtime = std::make_shared<ScriptedQwen3AsrRuntime>();
  // Being declared last, the engine is destroyed first, while the pins, their mutex and the models
  // folder still exist.
  std::unique_ptr<Qwen3ASREngine> engine;
};

TEST_F(Qwen3ASREngineTest, TheCardAndFlagsDescribeAMultilingualEngineThatDetectsTheLanguage) {
  const EngineDescriptor card = engine->descriptor();
  EXPECT_EQ(card.id, "qwen3-asr-0.6b");
  EXPECT_EQ(card.displayName, "Qwen3-ASR 0.6B");
  EXPECT_EQ(card.format, "MLX safetensors (6-bit)");
  EXPECT_EQ(card.family, EngineFamily::qwen3ASR);
  EXPECT_EQ(card.publisher, "Qwen / Alibaba");
  EXPECT_EQ(card.license, "Apache-2.0");
  // The list is empty although the engine is multilingual, so a reader of this card cannot take
  // empty to mean that no language works.
  EXPECT_TRUE(card.supportedLanguages.empty());
  EXPECT_TRUE(card.requiresDownload);
  EXPECT_FALSE(card.requiresInternet);
  EXPECT_EQ(Qwen3ASREngine::directoryName, "qwen3-asr-0.6b-6bit");
  EXPECT_EQ(engine->languageCapability(), ModelLanguageCapability::multilingual);
  EXPECT_FALSE(engine->transformsSpokenLanguage());
  EXPECT_TRUE(engine->detectsLanguageAutomatically());
  EXPECT_TRUE(engine->isAvailable());
  EXPECT_FALSE(engine->unavailableReason().has_value());
}

TEST_F(Qwen3ASREngineTest, TheInstalledTestWantsEveryPinnedFileAtItsSize) {
  // These are the engine's built-in pins, not the fixture's small ones, so the test needs a folder
  // of its own with the full sizes.
  const auto files = Qwen3ASREngine::pinnedFiles();
  ASSERT_EQ(files.size(), 5u);
  QStringList names;
  qint64 total = 0;
  for (const auto& file : files) {
    names << file.name;
    total += file.sizeBytes;
  }
  EXPECT_EQ(names, (QStringList{"config.json", "model.safetensors", "vocab.json", "merges.txt", "tokenizer_config.json"}));
  EXPECT_EQ(total, 861'701'593);
  // The catalogue's own sizes, on sparse files.
  QTemporaryDir other;
  const QString folder = QDir(other.path()).filePath("qwen3-asr-0.6b-6bit");
  QDir().mkpath(folder);
  for (const auto& file : files) {
    // Checked before each file is added, thus with zero to four files present. The answer turns
    // true after the fifth.
    EXPECT_FALSE(Qwen3ASREngine::isInstalled(other.path())) << file.name.toStdString();
    QFile sparse(QDir(folder).filePath(file.name));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Sets the length without writing content. The files hold no model data, so isInstalled() must
    // go by name and size and leave digests to the verification in prepare().
    ASSERT_TRUE(sparse.resize(file.sizeBytes));
  }
  EXPECT_TRUE(Qwen3ASREngine::isInstalled(other.path()));
  // Index 2 is vocab.json by the order checked above. One byte too few is enough to make the
  // folder count as not installed.
  QFile(QDir(folder).filePath("vocab.json")).resize(files[2].sizeBytes - 1);
  EXPECT_FALSE(Qwen3ASREngine::isInstalled(other.path()));
}

TEST_F(Qwen3ASREngineTest, AMissingFileMakesTheEngineUnavailableWithoutALoad) {
  // The engine was built while this file still existed, so the refusal below shows that
  // availability is looked up at the call and not remembered from construction.
  ASSERT_TRUE(QFile::remove(QDir(modelFolder()).filePath("merges.txt")));
  EXPECT_FALSE(engine->isAvailable());
  const auto prepared = waitForResult(engine->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  ASSERT_NE(prepared.error().engineError(), nullptr);
  EXPECT_EQ(*prepared.error().engineError(), EngineError::engineUnavailable("qwen3-asr-0.6b"));
  EXPECT_EQ(failureText(prepared.error()), "qwen3-asr-0.6b is not available for this language.");
  EXPECT_EQ(runtime->loads(), 0);
}

TEST_F(Qwen3ASREngineTest, AlteredWeightsOfTheRightSizeFailTheVerificationBeforeTheLoad) {
  // Still 4096 bytes, but 0x5b instead of the pinned 0x5a. The size check behind isAvailable()
  // passes, and the digest is what differs.
  put("model.safetensors", QByteArray(4096, '\x5b'));
  EXPECT_TRUE(engine->isAvailable());
  const auto prepared = waitForResult(engine->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(failureText(prepared.error()),
            "The installed model failed integrity verification. Download it again in Models.");
  EXPECT_EQ(runtime->loads(), 0);
}

// Hashing 860 MB takes no model's processors: it is done before the turn at the model gate, so a
// text model holding the gate neither delays the verdict nor waits behind the hashing.
TEST_F(Qwen3ASREngineTest, TheVerificationRunsOutsideTheModelGate) {
  put("model.safetensors", QByteArray(4096, '\x5b'));
  // Held until after the verdict. If the hashing needed the gate, prepare() could not finish here
  // and the wait below would run out. The optional also gives the gate back when an ASSERT leaves
  // the test early.
  std::optional<ModelJobGate::Admission> textModel = ModelJobGate::shared()->acquire({});
  ASSERT_TRUE(textModel);
  auto prepared = engine->prepare({});
  ASSERT_TRUE(waitUntil([&] { return prepared.isFinished(); }, waitMs)) << "the verdict waited for the gate";
  textModel.reset();
  ASSERT_FALSE(prepared.result().hasValue());
  EXPECT_EQ(failureText(prepared.result().error()),
            "The installed model failed integrity verification. Download it again in Models.");
  EXPECT_EQ(runtime->loads(), 0);
}

// A transcription waiting for its turn at the gate that its caller gives up leaves the gate's
// queue at once; the job behind the text model never runs.
TEST_F(Qwen3ASREngineTest, ACallerStoppedWhileItsJobWaitsAtTheModelGateLeavesTheQueue) {
  // Loading first means that the one waiter counted below is the transcription and not a load.
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  std::optional<ModelJobGate::Admission> textModel = ModelJobGate::shared()->acquire({});
  ASSERT_TRUE(textModel);
  std::stop_source stop;
  auto waiting = transcribe(LanguageProfile::english(), std::nullopt, stop.get_token());
  // Waiting for the queue entry makes sure that the stop reaches a job already at the gate, not
  // one still on its way there.
  ASSERT_TRUE(waitUntil([&] { return ModelJobGate::shared()->waiterCount() == 1; }, waitMs));
  stop.request_stop();
  // The text model still holds the gate here, so the cancellation cannot have come from the job
  // getting its turn.
  EXPECT_TRUE(waitForResult(waiting).error().isCancellation());
  EXPECT_TRUE(waitUntil([&] { return ModelJobGate::shared()->waiterCount() == 0; }, waitMs))
      << "the given-up job still waits its turn";
  textModel.reset();
  ASSERT_TRUE(waitForResult(transcribe()).hasValue());
  EXPECT_EQ(callsOf(1), 1) << "only the last transcription ran";
}

TEST_F(Qwen3ASREngineTest, TheLoadWritesTheTokenizerFirstAndATokenizerThatCannotBeBuiltFailsIt) {
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  EXPECT_EQ(runtime->loadFolders(), std::vector<QString>{modelFolder()});
  EXPECT_EQ(runtime->tokenizerPresentAtLoad(), std::vector<bool>{true});

  // A second engine is needed because the first keeps its loaded model and would answer prepare()
  // without building a tokenizer again.
  auto fresh = makeEngine(runtime);
  put("merges.txt", "#version: 0.2\nlonely\n");
  // Pinning the edited file again gets it past the integrity check, so the failure comes from the
  // tokenizer. Its merge line "lonely" has one part where a merge needs two.
  pinAll();
  const auto prepared = waitForResult(fresh->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(failureText(prepared.error()), "Qwen3-ASR's merges.txt could not be read.");
  // The one load is the first engine's. Both engines share the runtime, so a load by the second
  // would have made this 2.
  EXPECT_EQ(runtime->loads(), 1);
}

TEST_F(Qwen3ASREngineTest, TwoTranscriptionsThatStartUnloadedShareOneLoad) {
  // Closed before either call starts, so the load cannot end until both transcriptions have been
  // asked for.
  runtime->loadDoor(1).close();
  auto first = transcribe();
  auto second = transcribe();
  ASSERT_TRUE(waitUntil([&] { return runtime->loadDoor(1).arrivals() == 1; }, waitMs));
  runtime->loadDoor(1).open();
  const auto a = waitForResult(first);
  const auto b = waitForResult(second);
  ASSERT_TRUE(a.hasValue()) << failureText(a.error()).toStdString();
  ASSERT_TRUE(b.hasValue()) << failureText(b.error()).toStdString();
  EXPECT_EQ(runtime->loads(), 1);
  EXPECT_EQ(callsOf(1), 2);
  // The kept model serves the next call without a load.
  ASSERT_TRUE(waitForResult(transcribe()).hasValue());
  EXPECT_EQ(runtime->loads(), 1);
}

TEST_F(Qwen3ASREngineTest, AReleaseDuringALoadCancelsItsWaitersAndKeepsNoModel) {
  runtime->loadDoor(1).close();
  auto waiting = transcribe();
  ASSERT_TRUE(waitUntil([&] { return runtime->loadDoor(1).arrivals() == 1; }, waitMs));
  // The release's cache clearing waits behind the load that has started; its waiters do not.
  auto released = engine->release();
  // The door is still shut, so this answer arrives while the load is blocked. Both this and the
  // check on the release have to come before the door opens.
  const auto cancelled = waitForResult(waiting);
  ASSERT_FALSE(cancelled.hasValue());
  EXPECT_TRUE(cancelled.error().isCancellation());
  EXPECT_FALSE(released.isFinished());
  // The load runs to its end; its model is dropped, so the next call loads anew.
  runtime->loadDoor(1).open();
  waitForFinished(released);
  // Counts the load that ran to its end, even though the engine did not keep its model.
  EXPECT_EQ(runtime->modelsLoaded(), 1);
  EXPECT_EQ(runtime->cacheClears(), 1);
  const auto next = waitForResult(transcribe());
  ASSERT_TRUE(next.hasValue()) << failureText(next.error()).toStdString();
  EXPECT_EQ(runtime->loads(), 2);
  // Zero differs from -1 here: the first model was loaded, but no transcription ran on it.
  EXPECT_EQ(callsOf(1), 0);
  EXPECT_EQ(callsOf(2), 1);
}

TEST_F(Qwen3ASREngineTest, AStaleLoadThatEndsAfterANewerOneStartedKeepsNothing) {
  runtime->loadDoor(1).close();
  // With both doors shut the test decides which load ends first.
  runtime->loadDoor(2).close();
  auto stale = engine->prepare({});
  ASSERT_TRUE(waitUntil([&] { return runtime->loadDoor(1).arrivals() == 1; }, waitMs));
  auto released = engine->release();
  EXPECT_TRUE(waitForResult(stale).error().isCancellation());
  // A newer load starts while the stale one still runs; the stale one ends first.
  auto current = engine->prepare({});
  runtime->loadDoor(1).open();
  ASSERT_TRUE(waitUntil([&] { return runtime->loadDoor(2).arrivals() == 1; }, waitMs));
  waitForFinished(released);
  // The stale model was not kept, and the newer load is still the one to wait for.
  auto waiting = transcribe();
  // Had the stale model been kept, or had its end wiped out the record of the newer load, this
  // call could have finished early or a third load begun. The count of 2 below rules out the
  // latter.
  EXPECT_FALSE(current.isFinished());
  runtime->loadDoor(2).open();
  ASSERT_TRUE(waitForResult(current).hasValue());
  ASSERT_TRUE(waitForResult(waiting).hasValue());
  EXPECT_EQ(runtime->loads(), 2);
  EXPECT_EQ(callsOf(1), 0);
  EXPECT_EQ(callsOf(2), 1);
}

TEST_F(Qwen3ASREngineTest, AReleaseWithAJobInFlightClearsTheCacheWhenTheLastJobEnds) {
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  auto model = runtime->model(1);
  model->door.close();
  auto running = transcribe();
  auto queued = transcribe();
  // One arrival, not two: the second job waits behind the first, so the release meets one running
  // and one queued job.
  ASSERT_TRUE(waitUntil([&] { return model->door.arrivals() == 1; }, waitMs));
  // The release reports back while the door is shut. It does not wait for the jobs, and the count
  // of 0 below shows that it left the cache to them.
  waitForFinished(engine->release());
  EXPECT_EQ(runtime->cacheClears(), 0);
  model->door.open();
  // Both jobs finish with the model they hold, though the engine dropped it at once.
  ASSERT_TRUE(waitForResult(running).hasValue());
  ASSERT_TRUE(waitForResult(queued).hasValue());
  // Polled, because the clearing may come shortly after the callers have their results.
  ASSERT_TRUE(waitUntil([&] { return runtime->cacheClears() == 1; }, waitMs));
  EXPECT_EQ(model->calls().size(), 2u);
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  // The release dropped the first model, so this preparation had to load a second one.
  EXPECT_EQ(runtime->loads(), 2);
  // With nothing in flight a release clears the cache itself, before it reports back.
  waitForFinished(engine->release());
  EXPECT_EQ(runtime->cacheClears(), 2);
}

TEST_F(Qwen3ASREngineTest, ACallerStoppedDuringItsJobHearsAtOnceWhileTheJobKeepsItsHold) {
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  auto model = runtime->model(1);
  model->door.close();
  std::stop_source stop;
  auto running = transcribe(LanguageProfile::english(), std::nullopt, stop.get_token());
  ASSERT_TRUE(waitUntil([&] { return model->door.arrivals() == 1; }, waitMs));
  stop.request_stop();
  // The model's door is still shut, so the caller is answered without waiting for the job to end.
  const auto answer = waitForResult(running);
  ASSERT_FALSE(answer.hasValue());
  EXPECT_TRUE(answer.error().isCancellation());
  // The job still runs: a release now leaves the cache to it.
  waitForFinished(engine->release());
  // The hold belongs to the job and not to its caller. If the stop had given it back, this release
  // would have cleared the cache under a model that is still running.
  EXPECT_EQ(runtime->cacheClears(), 0);
  model->door.open();
  ASSERT_TRUE(waitUntil([&] { return runtime->cacheClears() == 1; }, waitMs));
}

TEST_F(Qwen3ASREngineTest, ACallerStoppedBeforeItsJobStartsNeverRunsIt) {
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  auto model = runtime->model(1);
  model->door.close();
  auto first = transcribe();
  // The first job now occupies the model, so the second cannot have started when its stop is
  // requested.
  ASSERT_TRUE(waitUntil([&] { return model->door.arrivals() == 1; }, waitMs));
  std::stop_source stop;
  auto second = transcribe(LanguageProfile::english(), std::nullopt, stop.get_token());
  stop.request_stop();
  EXPECT_TRUE(waitForResult(second).error().isCancellation());
  model->door.open();
  ASSERT_TRUE(waitForResult(first).hasValue());
  ASSERT_TRUE(waitForResult(transcribe()).hasValue());
  EXPECT_EQ(model->calls().size(), 2u);  // the first and the last, never the withdrawn one
  // A token stopped before the call gives a cancellation too, even though the model is loaded and
  // could answer prepare() at once.
  std::stop_source already;
  already.request_stop();
  EXPECT_TRUE(waitForResult(engine->prepare(already.get_token())).error().isCancellation());
  EXPECT_TRUE(waitForResult(transcribe(LanguageProfile::english(), std::nullopt, already.get_token())).error().isCancellation());
  EXPECT_EQ(model->calls().size(), 2u);
}

TEST_F(Qwen3ASREngineTest, TheProfilesLanguageReachesTheModelByItsEnglishName) {
  struct Case {
    const char* code;
    std::optional<QString> language;
  };
  // Both "auto" and the unknown code "xx" pass no language on. A known code becomes a full name:
  // "de" at index 2 must show up as "German" in calls[2].
  const Case cases[] = {{"auto", std::nullopt}, {"xx", std::nullopt}, {"de", QStringLiteral("German")},
                        {"zh", QStringLiteral("Mandarin Chinese")}, {"en", QStringLiteral("English")}};
  for (const Case& c : cases) {
    // Each call is awaited before the next begins. That keeps the recorded calls in the order of
    // the cases, which the comparison by index relies on.
    ASSERT_TRUE(waitForResult(transcribe(LanguageProfile{c.code}, QStringLiteral("Kubernetes"))).hasValue()) << c.code;
  }
  ASSERT_TRUE(waitForResult(transcribe(LanguageProfile::english())).hasValue());
  const auto calls = runtime->model(1)->calls();
  // Five cases and the English call without a prompt make six. That last call is the one whose
  // context must be empty.
  ASSERT_EQ(calls.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(calls[i].language, cases[i].language) << cases[i].code;
    EXPECT_EQ(calls[i].context, QStringLiteral("Kubernetes"));
    EXPECT_EQ(calls[i].maximumTokens, 4096);
    EXPECT_EQ(calls[i].temperature, 0.0f);
  }
  EXPECT_EQ(calls.back().context, std::nullopt);
  // The audio is already 16 kHz mono, so its 16000 samples reach the model with their number
  // unchanged.
  EXPECT_EQ(runtime->model(1)->sampleCounts().front(), 16000u);
}

TEST_F(Qwen3ASREngineTest, TheResultIsTheModelsTextWithOnlyDevanagariRemovedFromAutomaticProfiles) {
  // The load comes first because runtime->model(1) has nothing to script until a model exists.
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  runtime->model(1)->answer(QStringLiteral("नमस्ते world"));
  const auto automatic = waitForResult(transcribe(LanguageProfile{"auto"}));
  ASSERT_TRUE(automatic.hasValue());
  EXPECT_EQ(automatic->rawTranscript, QStringLiteral("नमस्ते world"));
  EXPECT_NE(automatic->finalTranscript, automatic->rawTranscript);
  // The raw transcript keeps the model's words, and the final one must equal the profile's own
  // filter applied to them. The English profile below leaves the same text whole in both.
  EXPECT_EQ(automatic->finalTranscript, LanguageProfile{"auto"}.removingDevanagari(QStringLiteral("नमस्ते world")));
  const auto english = waitForResult(transcribe(LanguageProfile::english()));
  ASSERT_TRUE(english.hasValue());
  // Compares the entire result, so a change in any compared field fails here, not just one in the
  // text.
  EXPECT_EQ(*english, TranscriptionResult(QStringLiteral("नमस्ते world"), QStringLiteral("नमस्ते world"), 0, false,
                                          "qwen3-asr-0.6b", 0.25, {}, 0, {}, {}, false, false,
                                          SubtitleTimingSource::word));
}

TEST_F(Qwen3ASREngineTest, FailedTranscriptionsPassTheirErrorOnAndGiveBackTheirHold) {
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  media->setFailure(audioPath(), platform::MediaReaderError{platform::MediaReaderError::Kind::cannotOpen, "gone"});
  const auto undecodable = waitForResult(transcribe());
  ASSERT_FALSE(undecodable.hasValue());
  EXPECT_FALSE(undecodable.error().isCancellation());
  // The audio failed to decode before the model was asked, so the loaded model has served nothing.
  EXPECT_EQ(callsOf(1), 0);
  // Nothing is in flight any more: a release clears the cache at once.
  waitForFinished(engine->release());
  // No polling is needed, since a release with nothing in flight clears the cache before it
  // reports back. Had the failed job kept its hold, this would still be 0.
  EXPECT_EQ(runtime->cacheClears(), 1);

  // Puts readable audio back in place of the failure: 1600 samples at 16000 per second are a tenth
  // of a second.
  media->setAudio(audioPath(), platform::DecodedAudio{16000, 1, 16000, 1, std::vector<float>(1600, 0.1f)});
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  // Model 2, because the release above dropped the first and the preparation loaded another. This
  // time the failure comes from the model itself, after decoding, and must give back the hold as
  // well.
  runtime->model(2)->fail(QStringLiteral("the decoder ran out of memory"));
  const auto failed = waitForResult(transcribe());
  ASSERT_FALSE(failed.hasValue());
  EXPECT_EQ(failureText(failed.error()), "the decoder ran out of memory");
  waitForFinished(engine->release());
  EXPECT_EQ(runtime->cacheClears(), 2);
}

TEST_F(Qwen3ASREngineTest, AFailedLoadPassesItsErrorOnAndTheNextPreparationLoadsAgain) {
  // Affects one load. The engine must not remember the failure, so the second prepare() starts
  // afresh, and the count of 2 includes the failed attempt.
  runtime->failNextLoad(QStringLiteral("unsupported safetensors layout"));
  const auto failed = waitForResult(engine->prepare({}));
  ASSERT_FALSE(failed.hasValue());
  EXPECT_EQ(failureText(failed.error()), "unsupported safetensors layout");
  ASSERT_TRUE(waitForResult(engine->prepare({})).hasValue());
  EXPECT_EQ(runtime->loads(), 2);
}

TEST_F(Qwen3ASREngineTest, OnThisSystemTheEngineSaysWhyItCannotRun) {
  // The model folder is complete and matches its pins, so the refusal comes from the runtime and
  // not from the files.
  auto here = makeEngine(std::make_shared<platform::UnavailableQwen3AsrRuntime>());
  EXPECT_FALSE(here->isAvailable());
  EXPECT_FALSE(here->isAvailable(LanguageProfile{"auto"}));
  const auto reason = here->unavailableReason();
  ASSERT_TRUE(reason.has_value());
  EXPECT_TRUE(reason->startsWith("Qwen3-ASR is not available on this system: ")) << reason->toStdString();
  const auto prepared = waitForResult(here->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  // Preparing and transcribing both fail with the very text that unavailableReason() gives, so a
  // user reads the same explanation either way.
  EXPECT_EQ(failureText(prepared.error()), *reason);
  const auto transcribed = waitForResult(here->transcribe(audio(), LanguageProfile::english(), std::nullopt, {}));
  ASSERT_FALSE(transcribed.hasValue());
  EXPECT_EQ(failureText(transcribed.error()), *reason);
  // A release must finish even on an engine that never loaded a model.
  waitForFinished(here->release());
  // The scripted runtime, made unavailable, is never asked to load.
  runtime->makeUnavailable(QStringLiteral("no encoder"));
  EXPECT_FALSE(engine->isAvailable());
  EXPECT_EQ(failureText(waitForResult(engine->prepare({})).error()), "no encoder");
  EXPECT_EQ(runtime->loads(), 0);
}

}  // namespace
}  // namespace pellumar
