/*
 * Drives the recognizer engine with a scripted loader, a fake media reader and settings in memory,
 * so no real model is run. A transcription first asks whether the preset is installed, then waits
 * for a load that concurrent calls share, decodes the samples, and may ask for ranked readings
 * before it builds the result. Preparation takes the same load and leaves a stamp in the settings
 * once the warm-up is done. `EngineFixture` holds what the engine depends on; most tests set its
 * script, make an engine from it and then compare the outcome with what the fakes recorded.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ScriptedSpeechRecognizer.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/EngineRecommendationEngine.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"
#include "pellumar/testing/fixtures/RewrittenFile.h"

namespace pellumar {
namespace ParakeetRecognizerEngineTests {

using Preset = ParakeetRecognizerConfiguration;
using testing::ScriptedRecognizerLoader;
namespace Audio = TidewrightAudio;

// The user's texts for a preset that cannot serve the language and for a bundle whose files do not
// match their pins.
const QString noEngineText = QStringLiteral("No speech engine is available for this language.");
const QString integrityText =
    QStringLiteral("The installed model failed integrity verification. Download it again in Models.");
const LanguageProfile english{QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};

template <typename T>
T await(QFuture<T> future) {
  // Blocks the test until the future has its result, so the steps of a test run in the order
  // written.
  return testing::waitForResult(std::move(future));
}

// A success gets a text of its own, so a test that expects a failure message shows a plain
// mismatch instead of reading an error that is not there.
QString failureText(const ParakeetRecognizerEngine::Outcome& outcome) {
  return outcome ? QStringLiteral("(succeeded)") : outcome.error().localizedDescription();
}

// Lays the words out on a fixed grid: one starts every 0.5 s and lasts 0.4 s, so the second word
// runs from 0.5 to 0.9. The text is given separately and is not built from the words, so the two
// can differ.
Audio::Transcript transcriptOf(const QString& text, const std::vector<std::pair<QString, float>>& words) {
  Audio::Transcript transcript;
  transcript.text = text;
  double start = 0;
  for (const auto& [word, confidence] : words) {
    transcript.words.push_back({word, start, start + 0.4, confidence});
    start += 0.5;
  }
  return transcript;
}

// An engine over a scripted loader, a fake reader and a settings store of its own; every preset
// counts as installed unless the test says otherwise.
struct EngineFixture {
  // The default recording is one second: 16,000 mono samples at 16,000 per second. The first rate
  // and channel count describe the decoded samples, the second pair the file they came from.
  EngineFixture() {
    media->setAudio(recording, platform::DecodedAudio{16000, 1, 16000, 1, std::vector<float>(16000, 0.1f)});
    locations = std::make_shared<platform::FakeFileLocations>(folder.path());
  }

  // The callbacks hold `this`, so the fixture must outlive the engine. They read `installed`,
  // `bundle` and the flags when called, so a test can change those on an engine that already
  // exists. The shared pointers are copied now, so a new `verifications` reaches only engines made
  // after it.
  std::unique_ptr<ParakeetRecognizerEngine> engine(const Preset& preset) {
    ParakeetRecognizerEngine::Dependencies dependencies;
    dependencies.defaults = defaults;
    dependencies.mediaReader = media;
    dependencies.loader = loader;
    dependencies.locations = locations;
    // Either the real catalogue entry or nothing, as `listsPresets` says.
    dependencies.catalogue = [this](const QString& id) -> std::optional<VerifiedEngine> {
      if (!listsPresets) return std::nullopt;
      return VerifiedEngineCatalog::engine(id);
    };
    dependencies.isInstalled = [this](const Preset&) { return installed; };
    dependencies.bundleFiles = [this] { return bundle; };
    dependencies.verifications = verifications;
    // Stands in for the choice between readings: it returns the first alternative if the test
    // asked for a swap and there is one, and the raw text otherwise. It ignores the words and the
    // vocabulary, so tests that use it show what the engine does with a choice, not how one is
    // made.
    dependencies.selectAlternative = [this](const QString& raw, std::span<const TranscriptWord>,
                                            std::span<const TranscriptAlternative> alternatives, const QStringList&) {
      return alternatives.empty() || !swapsToFirstAlternative ? raw : alternatives.front().text;
    };
    return std::make_unique<ParakeetRecognizerEngine>(preset, std::move(dependencies));
  }

  // Replaces the audio at the same path, so a test can set the length that decides whether ranked
  // readings are asked for.
  void setRecording(std::size_t samples) {
    media->setAudio(recording, platform::DecodedAudio{16000, 1, 16000, 1, std::vector<float>(samples, 0.1f)});
  }

  QTemporaryDir folder;
  QString recording = QStringLiteral("/recordings/dictation.wav");
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<platform::FakeMediaReader> media = std::make_shared<platform::FakeMediaReader>();
  std::shared_ptr<ScriptedRecognizerLoader> loader = std::make_shared<ScriptedRecognizerLoader>();
  std::shared_ptr<platform::FakeFileLocations> locations;
  std::vector<ModelArtifactVerifier::BundleFile> bundle;
  // None: the engine keeps verdicts in memory of its own.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
  bool installed = true;
  bool swapsToFirstAlternative = false;
  // False: a catalogue (a test hub's) that lists none of the presets.
  bool listsPresets = true;
};

class ParakeetRecognizerEngineTest : public ::testing::Test {
 protected:
  // Transcribes the fixture's recording as English. The default stop token belongs to no source,
  // so a call that leaves it out cannot be stopped through it.
  QFuture<ParakeetRecognizerEngine::Outcome> transcribe(ParakeetRecognizerEngine& engine,
                                                    std::optional<QString> prompt = std::nullopt,
                                                    std::stop_token stop = {}) {
    return engine.transcribe(QUrl::fromLocalFile(fixture.recording), english, prompt, stop);
  }

  EngineFixture fixture;
};

// ---- Presets ----

TEST(ParakeetRecognizerPresetsTest, TheFourPresetsInOrderWithTheirModelsLanguagesAndStampKeys) {
  struct Row {
    const Preset& preset;
    const char* id;
    const char* model;
    ModelLanguageCapability languages;
    bool ranks;
    const char* key;
    bool nimbra;
    bool runsHere;
  };
  // The first preset uses the bare settings key and the others add a dot and their engine id, so
  // preparing one does not mark another as prepared.
  const Row rows[] = {
      {Preset::v3(), "parakeet-tdt-v3-coreml", "parakeet-tdt-0.6b-v3", ModelLanguageCapability::multilingual, true,
       "ParakeetCoreMLEngine.preparedFor", false, true},
      {Preset::unifiedEnglish(), "parakeet-unified-en-coreml", "parakeet-unified-en-0.6b-int8",
       ModelLanguageCapability::english, false, "ParakeetCoreMLEngine.preparedFor.parakeet-unified-en-coreml", false,
       false},
      {Preset::tavrinoQuenbyEnglish(), "tavrino-quenby-en-coreml", "tavrino-quenby-en", ModelLanguageCapability::english,
       true, "ParakeetCoreMLEngine.preparedFor.tavrino-quenby-en-coreml", false, false},
      {Preset::nimbra(), "tavrino-nimbra-multilingual-coreml", "parakeet-tdt-0.6b-v3-local",
       ModelLanguageCapability::multilingual, true, "ParakeetCoreMLEngine.preparedFor.tavrino-nimbra-multilingual-coreml",
       true, false},
  };
  // ASSERT, because the loop below indexes both lists with the same number.
  ASSERT_EQ(Preset::all().size(), std::size(rows));
  for (std::size_t index = 0; index < std::size(rows); ++index) {
    const Row& row = rows[index];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Preset::all()[index], row.preset) << "the order of the list";
    EXPECT_EQ(row.preset.engineID, QString::fromLatin1(row.id));
    EXPECT_EQ(row.preset.model.id, QString::fromLatin1(row.model));
    EXPECT_EQ(row.preset.languageCapability, row.languages);
    EXPECT_EQ(row.preset.ranksAlternatives, row.ranks);
    EXPECT_EQ(row.preset.preparedKey, QString::fromLatin1(row.key));
    EXPECT_EQ(row.preset.isNimbra(), row.nimbra);
    EXPECT_EQ(!row.preset.unavailableReason().has_value(), row.runsHere) << "only v3 has a published file here";
    // Looking a preset up by its own id must lead back to the same preset.
    EXPECT_EQ(Preset::configuration(row.preset.engineID), row.preset);
    // Every preset's card is in the catalogue, and the engine shows it.
    EngineFixture fixture;
    EXPECT_EQ(fixture.engine(row.preset)->descriptor().id, QString::fromLatin1(row.id));
  }
}

// Without its catalogue entry a preset's card is still named for the user, never by its raw id.
TEST(ParakeetRecognizerPresetsTest, APresetTheCatalogueDoesNotListIsNamedForTheUser) {
  EngineFixture fixture;
  // Only the callback goes blank; the real catalogue is still there for the comparison below, so
  // the expected name is the one the user would have seen anyway.
  fixture.listsPresets = false;
  const EngineDescriptor card = fixture.engine(Preset::v3())->descriptor();
  EXPECT_EQ(card.id, "parakeet-tdt-v3-coreml");
  EXPECT_EQ(card.displayName, VerifiedEngineCatalog::engine(QStringLiteral("parakeet-tdt-v3-coreml"))->descriptor.displayName);
  EXPECT_NE(card.displayName, card.id);
}

TEST(ParakeetRecognizerPresetsTest, LookupIsExactAndTheV3PresetIsPinnedToTheParakeetTDTEnginesFile) {
  // Another case, nothing, a shortened id and one trailing space: an id is not trimmed, folded or
  // completed.
  for (const char* other : {"PARAKEET-TDT-V3-COREML", "", "parakeet-tdt-v3", "parakeet-tdt-v3-coreml "}) {
    EXPECT_FALSE(Preset::configuration(QString::fromLatin1(other)).has_value()) << other;
  }
  const Preset& v3 = Preset::v3();
  EXPECT_EQ(v3.pinnedRepository(), VerifiedEngineCatalog::parakeetWhisperCppRepository);
  EXPECT_EQ(v3.pinnedRevision(), VerifiedEngineCatalog::parakeetWhisperCppRevision);
  EXPECT_EQ(v3.pinnedSizeBytes(), VerifiedEngineCatalog::parakeetTDTv3WhisperCppSizeBytes);
  // ASSERT, because the next line reads the first file of the list.
  ASSERT_EQ(v3.model.files.size(), 1u);
  EXPECT_EQ(v3.model.files.front().sha256, VerifiedEngineCatalog::parakeetTDTv3WhisperCppSHA256);
  EXPECT_FALSE(v3.pinnedConfigSHA256().has_value()) << "the one pinned file is the model itself";
  EXPECT_EQ(Preset::nimbra().pinnedConfigRepositoryPath(), QStringLiteral("config.json"));
  EXPECT_EQ(Preset::nimbra().pinnedSizeBytes(), 1'267'681'890);
}

TEST(ParakeetRecognizerPresetsTest, TheEnglishPresetLeadsEnglishDictationFromTwelveGibibytesOfMemory) {
  EngineFixture fixture;
  std::vector<EngineRegistry::Engine> engines;
  // All four engines take their callbacks from one fixture, which stays alive for the whole test.
  for (const auto& preset : Preset::all()) engines.push_back(fixture.engine(preset));
  const EngineRegistry registry(engines, QStringList{EngineIdentifiers::whisper});
  struct Row {
    quint64 memory;
    const char* architecture;
    bool leads;
  };
  // The limit is 12 × 2^30 = 12,884,901,888 bytes, and it is inclusive: one byte less and the
  // preset no longer leads. The last row has 64 GiB but another architecture, so memory alone is
  // not enough.
  const Row rows[] = {
      {12'884'901'888ULL, HardwareProfile::appleSilicon, true},
      {12'884'901'887ULL, HardwareProfile::appleSilicon, false},
      {64ULL << 30, HardwareProfile::appleSilicon, true},
      {64ULL << 30, "x86_64", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.memory);
    const HardwareProfile hardware(row.memory, 8, QString::fromLatin1(row.architecture), 1LL << 40);
    const QStringList order = EngineRecommendationEngine::fallbackOrder(english, hardware, registry);
    ASSERT_FALSE(order.isEmpty());
    // Compares two truth values, so a row also fails if the preset leads where it should not; the
    // whole order is printed to show who did.
    EXPECT_EQ(order.front() == EngineIdentifiers::tavrinoQuenbyCoreML, row.leads) << qPrintable(order.join(u' '));
  }
}

// ---- Preparation and the shared load ----

TEST_F(ParakeetRecognizerEngineTest, ThePreparationStampIsTheSystemVersionAndTheRevisionWrittenAfterTheWarmUp) {
  // The stamp joins the system version and the model revision with a bar, so a change of either
  // one asks for preparation again.
  auto engine = fixture.engine(Preset::v3());
  EXPECT_EQ(engine->preparationStamp(), Preset::systemVersion() + u'|' + VerifiedEngineCatalog::parakeetWhisperCppRevision);
  EXPECT_FALSE(Preset::systemVersion().isEmpty());
  EXPECT_TRUE(engine->needsFirstTimePreparation()) << "a fresh settings store";

  const auto prepared = await(engine->prepare({}));
  ASSERT_TRUE(prepared) << qPrintable(prepared.error().localizedDescription());
  // Checked together with the stored stamp: the stamp says that this model has been warmed up on
  // this system.
  EXPECT_EQ(fixture.loader->recognizer->warmUps.load(), 1);
  EXPECT_TRUE(engine->isLoaded());
  EXPECT_EQ(fixture.defaults->stringValue(QStringLiteral("ParakeetCoreMLEngine.preparedFor")), engine->preparationStamp());
  EXPECT_FALSE(engine->needsFirstTimePreparation());

  // Swaps the last character for another and keeps the length, so only a comparison of the whole
  // stamp notices.
  QString changed = engine->preparationStamp();
  changed.chop(1);
  fixture.defaults->setString(Preset::v3().preparedKey, changed + u'x');
  EXPECT_TRUE(engine->needsFirstTimePreparation()) << "one character differs";
}

TEST_F(ParakeetRecognizerEngineTest, AFailedLoadLeavesTheStampUnwrittenAndTheNextCallLoadsAgain) {
  // The failure stays in the loader's script until it is reset below, so the first call meets it
  // and the second does not.
  fixture.loader->failure = Audio::AsrFailure(Audio::TidewrightAudioError::invalidModelConfiguration(
      QStringLiteral("The model folder's decoder does not match the selected model")));
  auto engine = fixture.engine(Preset::v3());
  const auto failed = await(engine->prepare({}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().localizedDescription(),
            QStringLiteral("Invalid model configuration: The model folder's decoder does not match the selected model"));
  EXPECT_FALSE(engine->isLoaded());
  // A stamp written before the load had succeeded would make the engine look prepared after this
  // failure.
  EXPECT_TRUE(engine->needsFirstTimePreparation());

  fixture.loader->failure.reset();
  ASSERT_TRUE(await(engine->prepare({})));
  // Both attempts count. A failed load is not kept as the answer for later calls.
  EXPECT_EQ(fixture.loader->loadCount(), 2);
  EXPECT_FALSE(engine->needsFirstTimePreparation());
}

TEST_F(ParakeetRecognizerEngineTest, CallsDuringALoadShareThatOneLoadAndItsWarmUp) {
  // Held loads stay open until the test lets them go, which makes sure that the three calls below
  // overlap.
  fixture.loader->holdsLoads = true;
  fixture.loader->recognizer->transcript = transcriptOf(QStringLiteral("hello there"), {{"hello", 0.9f}, {"there", 0.8f}});
  auto engine = fixture.engine(Preset::v3());
  auto first = transcribe(*engine);
  auto second = transcribe(*engine);
  auto warming = engine->prepare({});
  // Waits until the loader really has the load, as the calls above return their futures without
  // waiting for it. Without this, `finishHeldLoads` could come before there was anything to
  // finish.
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.loader->heldCount() == 1; }, 10'000));
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_FALSE(first.isFinished());

  fixture.loader->finishHeldLoads();
  for (auto* call : {&first, &second}) {
    const auto outcome = await(*call);
    ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
    EXPECT_EQ(outcome->rawTranscript, QStringLiteral("hello there"));
  }
  ASSERT_TRUE(await(warming));
  // Three calls, one load and one warm-up, but two transcriptions, as preparing decodes no
  // recording.
  EXPECT_EQ(fixture.loader->loadCount(), 1);
  EXPECT_EQ(fixture.loader->recognizer->warmUps.load(), 1);
  EXPECT_EQ(fixture.loader->recognizer->transcriptions, 2);
  EXPECT_TRUE(engine->isLoaded());
}

// Here the engine is released while a dictation and a preparation both wait for the same load.
TEST_F(ParakeetRecognizerEngineTest, AReleaseDuringALoadCancelsItsWaitersAndKeepsNothing) {
  fixture.loader->holdsLoads = true;
  auto engine = fixture.engine(Preset::v3());
  auto dictation = transcribe(*engine);
  auto warming = engine->prepare({});
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.loader->heldCount() == 1; }, 10'000));
  // The release finishes while the load is still held, so it does not wait for the loader. The
  // load that is let go afterwards comes too late and must not bring the recognizer back.
  testing::waitForFinished(engine->release());
  fixture.loader->finishHeldLoads();

  const auto outcome = await(dictation);
  ASSERT_FALSE(outcome);
  // The waiters get a cancellation rather than a load error, so a release does not look like a
  // broken model.
  EXPECT_TRUE(outcome.error().isCancellation()) << qPrintable(failureText(outcome));
  const auto prepared = await(warming);
  ASSERT_FALSE(prepared);
  EXPECT_TRUE(prepared.error().isCancellation());
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_EQ(fixture.loader->recognizer->warmUps.load(), 0) << "a stopped load is not warmed up";
  EXPECT_TRUE(engine->needsFirstTimePreparation());

  // Later loads now finish by themselves. The count of 2 shows that the result of the abandoned
  // load was not used.
  fixture.loader->holdsLoads = false;
  ASSERT_TRUE(await(transcribe(*engine)));
  EXPECT_EQ(fixture.loader->loadCount(), 2) << "the next call loads afresh";
  EXPECT_TRUE(engine->isLoaded());
}

TEST_F(ParakeetRecognizerEngineTest, ReleaseDropsTheRecognizerAndTheNextCallLoadsAgain) {
  auto engine = fixture.engine(Preset::v3());
  ASSERT_TRUE(await(engine->prepare({})));
  // Unlike the release during a load, this one finds a recognizer in place, and it has to be gone
  // once the future is finished.
  testing::waitForFinished(engine->release());
  EXPECT_FALSE(engine->isLoaded());
  ASSERT_TRUE(await(transcribe(*engine)));
  EXPECT_EQ(fixture.loader->loadCount(), 2);
}

// ---- The application's own bundle ----

TEST_F(ParakeetRecognizerEngineTest, TheBundleIsHashedBeforeEveryLoadAndAFailureGivesTheIntegrityText) {
  // Asks for the folder in the way the engine does, from the same locations, so the file written
  // below lies where the engine looks.
  const auto located = NimbraModelBundle::directory(*fixture.locations);
  ASSERT_TRUE(located) << qPrintable(located.error().message);
  const QString bundleFolder = *located;
  ASSERT_TRUE(QDir().mkpath(bundleFolder));
  const QString config = QDir(bundleFolder).filePath(QStringLiteral("config.json"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"model\":\"tiny\"}");
  file.close();
  const QString digest = FileDigest::sha256Hex(config).valueOr(QString());
  ASSERT_FALSE(digest.isEmpty());
  // The pinned size is the file's own but the digest is not, so it takes hashing to refuse it.
  fixture.bundle = {{QStringLiteral("config.json"), QString(64, u'0'), QFileInfo(config).size()}};
  auto engine = fixture.engine(Preset::nimbra());

  const auto refused = await(transcribe(*engine));
  EXPECT_EQ(failureText(refused), integrityText);
  EXPECT_FALSE(engine->isLoaded());
  EXPECT_EQ(fixture.loader->loadCount(), 0) << "nothing reaches the recogniser";

  // The same file, now pinned right: the next call checks again and opens the folder itself.
  fixture.bundle.front().sha256 = digest;
  const auto decoded = await(transcribe(*engine));
  ASSERT_TRUE(decoded) << qPrintable(failureText(decoded));
  ASSERT_EQ(fixture.loader->openedFolders.size(), 1u);
  // The folder of the bundle is opened where it lies instead of going through a model store.
  EXPECT_TRUE(fixture.loader->openedFolders.front().endsWith(QStringLiteral("/tavrino-nimbra-multilingual-coreml")));
  EXPECT_EQ(decoded->modelID, EngineIdentifiers::tavrinoNimbraCoreML);
}

// The bundle verified at one start is taken on the record's word at the next, with no file read;
// a file of it rewritten since (at its size) is hashed again and refused before any opening.
TEST_F(ParakeetRecognizerEngineTest, TheBundleVerifiedAtOneStartIsHashedAgainOnlyOnceAFileOfItChanged) {
  const auto located = NimbraModelBundle::directory(*fixture.locations);
  ASSERT_TRUE(located) << qPrintable(located.error().message);
  ASSERT_TRUE(QDir().mkpath(*located));
  const QString config = QDir(*located).filePath(QStringLiteral("config.json"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"model\":\"tiny\"}");
  file.close();
  fixture.bundle = {{QStringLiteral("config.json"), FileDigest::sha256Hex(config).valueOr(QString()), QFileInfo(config).size()}};
  const QString recordPath = fixture.folder.filePath(QStringLiteral("support/ModelVerifications.json"));
  // What one start leaves to compare: the failure text, empty on success, and how many files were
  // hashed.
  struct Start {
    QString failure;
    std::size_t filesHashed;
  };
  // A start: an engine of its own over a fresh memory of the same record.
  const auto start = [&] {
    // The memory is new at each start and the record on disk is the same one, so whatever a later
    // start knows without hashing must have come from that record. It is set before the engine is
    // made, because the engine takes its pointer then.
    fixture.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>(
        std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
    auto engine = fixture.engine(Preset::nimbra());
    const auto outcome = await(transcribe(*engine));
    return Start{outcome ? QString() : failureText(outcome), fixture.verifications->filesHashed()};
  };

  const Start first = start();
  EXPECT_EQ(first.failure, QString());
  // The bundle has one file, so 1 means that it was read and 0 that the record was enough.
  EXPECT_EQ(first.filesHashed, 1u);
  const Start second = start();
  EXPECT_EQ(second.failure, QString());
  EXPECT_EQ(second.filesHashed, 0u) << "the unchanged bundle is not read again";
  EXPECT_EQ(fixture.loader->openedFolders.size(), 2u);

  // "tint" is as long as "tiny", so the size does not give the change away and something else
  // about the file has to.
  ASSERT_TRUE(testing::rewriteInPlace(config, "{\"model\":\"tint\"}"));
  const Start changed = start();
  EXPECT_EQ(changed.failure, integrityText);
  // The old verdict no longer counts, the file is hashed once more, and the digest then differs
  // from the pin.
  EXPECT_EQ(changed.filesHashed, 1u);
  EXPECT_EQ(fixture.loader->openedFolders.size(), 2u) << "the changed bundle reaches no recogniser";
}

// ---- Transcription ----

TEST_F(ParakeetRecognizerEngineTest, APresetThatIsNotInstalledServesNoLanguage) {
  // The engine asks the fixture about this at run time, so the flag could also change after the
  // engine is made.
  fixture.installed = false;
  auto engine = fixture.engine(Preset::v3());
  EXPECT_FALSE(engine->isAvailable());
  EXPECT_EQ(failureText(await(transcribe(*engine))), noEngineText);
  EXPECT_EQ(fixture.loader->loadCount(), 0) << "the installed test comes first";
}

TEST_F(ParakeetRecognizerEngineTest, ARecordingWithNoSamplesIsNoSpeechRatherThanNoEngine) {
  // A stereo 44.1 kHz file whose conversion yields no frames.
  fixture.media->setAudio(fixture.recording, platform::DecodedAudio{16000, 1, 44100, 2, {}});
  auto engine = fixture.engine(Preset::v3());
  const auto outcome = await(transcribe(*engine));
  // Silence is a success with empty texts and the preset's identifier. Reported as an error, it
  // would tell the user that no engine is available, although one is.
  ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
  EXPECT_TRUE(outcome->finalTranscript.isEmpty());
  EXPECT_TRUE(outcome->rawTranscript.isEmpty());
  EXPECT_EQ(outcome->modelID, EngineIdentifiers::parakeetTDTv3CoreML);
  // The decoder is not called with an empty buffer.
  EXPECT_EQ(fixture.loader->recognizer->transcriptions, 0);
}

TEST_F(ParakeetRecognizerEngineTest, TheResultCarriesTheRecognisersWordsAndThePresetsIdentifier) {
  fixture.loader->recognizer->transcript = transcriptOf(QStringLiteral("good morning"), {{"good", 0.95f}, {"morning", 0.5f}});
  auto engine = fixture.engine(Preset::v3());
  const auto outcome = await(transcribe(*engine));
  ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
  EXPECT_EQ(outcome->rawTranscript, QStringLiteral("good morning"));
  // No prompt was given and so no vocabulary, which leaves the final text equal to the raw one.
  EXPECT_EQ(outcome->finalTranscript, QStringLiteral("good morning"));
  EXPECT_EQ(outcome->modelID, EngineIdentifiers::parakeetTDTv3CoreML);
  EXPECT_FALSE(outcome->isPartial);
  EXPECT_EQ(outcome->correctionCount, 0);
  EXPECT_FALSE(outcome->usedVocabularyAlternative);
  EXPECT_EQ(outcome->wordTimingSource, SubtitleTimingSource::word);
  ASSERT_EQ(outcome->words.size(), 2u);
  EXPECT_EQ(outcome->words[1].text, QStringLiteral("morning"));
  // The second word of the script starts at 0.5 s, so the timing comes through unchanged. The
  // confidence of 0.5 is exact as a float and stays equal when widened to a double.
  EXPECT_DOUBLE_EQ(outcome->words[1].startSeconds, 0.5);
  EXPECT_DOUBLE_EQ(outcome->words[1].confidence, 0.5);
  // All the decoded samples reached the recognizer, none trimmed or added.
  EXPECT_EQ(fixture.loader->recognizer->lastSampleCount, 16000u);
  EXPECT_FALSE(fixture.loader->recognizer->askedForCtc);
}

TEST_F(ParakeetRecognizerEngineTest, RankedReadingsAreAskedOnlyForShortDoubtfulRecordingsWithVocabulary) {
  struct Row {
    const char* name;
    const Preset& preset;
    bool vocabulary;
    std::size_t samples;
    float lowest;
    bool asks;
  };
  // 480,000 samples are 30 s at 16,000 per second, and that length still counts as short; one more
  // does not. A word must lie below 0.6, so 0.59 asks and 0.6 does not. Each row that does not ask
  // misses just one condition, which shows that all four are needed: vocabulary, length, doubt and
  // a preset that ranks.
  const Row rows[] = {
      {"all conditions met", Preset::v3(), true, 480'000, 0.59f, true},
      {"one sample too long", Preset::v3(), true, 480'001, 0.59f, false},
      {"no vocabulary", Preset::v3(), false, 16'000, 0.2f, false},
      {"every word at least 0.6", Preset::v3(), true, 16'000, 0.6f, false},
      {"a preset that ranks nothing", Preset::unifiedEnglish(), true, 16'000, 0.2f, false},
      {"the English fine-tune ranks", Preset::tavrinoQuenbyEnglish(), true, 16'000, 0.2f, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fixture for each row, so the list of requests starts empty.
    EngineFixture local;
    local.setRecording(row.samples);
    // Only the last word varies; the others are at 0.9, so a single doubtful word is enough to
    // ask.
    local.loader->recognizer->transcript = transcriptOf(QStringLiteral("send it to jason"),
                                                        {{"send", 0.9f}, {"it", 0.9f}, {"to", 0.9f}, {"jason", row.lowest}});
    auto engine = local.engine(row.preset);
    const std::optional<QString> prompt =
        row.vocabulary ? std::optional<QString>(NextDictationContext::combined(QString(), QStringList{QStringLiteral("JSON")})) : std::nullopt;
    const auto outcome = await(engine->transcribe(QUrl::fromLocalFile(local.recording), english, prompt, {}));
    ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
    // ASSERT, because the lines below read the first request.
    ASSERT_EQ(local.loader->recognizer->alternativeRequests.size(), row.asks ? 1u : 0u);
    if (row.asks) {
      EXPECT_EQ(local.loader->recognizer->alternativeRequests.front().beamSize, 4);
      EXPECT_EQ(local.loader->recognizer->alternativeRequests.front().nbest, 4);
      EXPECT_EQ(local.loader->recognizer->alternativeRequests.front().samples, row.samples);
    }
    // Not asking for readings is different from asking and failing; only the latter marks them as
    // unavailable.
    EXPECT_FALSE(outcome->alternativesUnavailable);
  }
}

TEST_F(ParakeetRecognizerEngineTest, ARankedReadingThatPlacesAVocabularyWordBecomesTheFinalText) {
  fixture.swapsToFirstAlternative = true;
  // Meets the conditions for ranking: one second of audio, a vocabulary word in the prompt below,
  // and "jason" at 0.4, under 0.6.
  fixture.loader->recognizer->transcript = transcriptOf(QStringLiteral("send it to jason"),
                                                        {{"send", 0.9f}, {"it", 0.9f}, {"to", 0.9f}, {"jason", 0.4f}});
  fixture.loader->recognizer->ranked =
      std::vector<Audio::TranscriptAlternative>{{QStringLiteral("send it to JSON"), -1.5f, -0.12f}};
  auto engine = fixture.engine(Preset::v3());
  const auto prompt = std::optional<QString>(NextDictationContext::combined(QString(), QStringList{QStringLiteral("JSON")}));
  const auto outcome = await(transcribe(*engine, prompt));
  ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
  // The raw text stays what the recognizer said; the chosen reading goes only into the final text
  // and counts as one correction.
  EXPECT_EQ(outcome->rawTranscript, QStringLiteral("send it to jason"));
  EXPECT_EQ(outcome->finalTranscript, QStringLiteral("send it to JSON"));
  EXPECT_EQ(outcome->correctionCount, 1);
  EXPECT_TRUE(outcome->usedVocabularyAlternative);
  ASSERT_EQ(outcome->alternatives.size(), 1u);
  // The expected value is widened from a float as well, because -0.12 as a double is a slightly
  // different number.
  EXPECT_DOUBLE_EQ(outcome->alternatives.front().normalizedScore, static_cast<double>(-0.12f));
}

TEST_F(ParakeetRecognizerEngineTest, AFailedRankingLeavesTheRawTextAndACancelledOneCancelsTheCall) {
  struct Row {
    const char* name;
    Audio::AsrFailure failure;
    bool cancels;
  };
  // Ranking is an extra, so its failure costs the user nothing but the readings. A stop is
  // different: it means the caller no longer wants a result, even though the plain transcript
  // already exists.
  const Row rows[] = {
      {"the runtime failed", Audio::AsrFailure(Audio::PassedOnFailure{QStringLiteral("beam search failed")}), false},
      {"the call was stopped", Audio::AsrFailure(Audio::CancellationError{}), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EngineFixture local;
    local.loader->recognizer->transcript = transcriptOf(QStringLiteral("send it to jason"),
                                                        {{"send", 0.9f}, {"it", 0.9f}, {"to", 0.9f}, {"jason", 0.4f}});
    // Only the ranking fails; the plain transcript set above still succeeds.
    local.loader->recognizer->ranked = unexpected(row.failure);
    auto engine = local.engine(Preset::v3());
    const auto prompt = std::optional<QString>(NextDictationContext::combined(QString(), QStringList{QStringLiteral("JSON")}));
    const auto outcome = await(engine->transcribe(QUrl::fromLocalFile(local.recording), english, prompt, {}));
    if (row.cancels) {
      ASSERT_FALSE(outcome);
      EXPECT_TRUE(outcome.error().isCancellation());
      continue;
    }
    ASSERT_TRUE(outcome) << qPrintable(failureText(outcome));
    // The flag tells a failed ranking from one that had nothing to offer, as the list is empty in
    // both cases.
    EXPECT_TRUE(outcome->alternativesUnavailable);
    EXPECT_TRUE(outcome->alternatives.empty());
    EXPECT_EQ(outcome->finalTranscript, QStringLiteral("send it to jason"));
  }
}

TEST_F(ParakeetRecognizerEngineTest, RecogniserFailuresAndAStopBeforeDecodingPassThroughUnchanged) {
  // The decoding itself fails here, so there is no transcript to fall back on, and the
  // recognizer's own text has to reach the user as it is.
  fixture.loader->recognizer->transcript =
      unexpected(Audio::AsrFailure(Audio::TidewrightAudioError::withMessage(
          Audio::TidewrightAudioError::Case::unsupportedOperation, QStringLiteral("CTC probabilities"))));
  auto engine = fixture.engine(Preset::v3());
  EXPECT_EQ(failureText(await(transcribe(*engine))), QStringLiteral("This model does not support CTC probabilities"));

  std::stop_source stop;
  // The stop is requested before the call starts, so the outcome does not depend on timing.
  stop.request_stop();
  const auto stopped = await(transcribe(*engine, std::nullopt, stop.get_token()));
  ASSERT_FALSE(stopped);
  EXPECT_TRUE(stopped.error().isCancellation());
  // The failed decoding above had already loaded the model, and neither that failure nor the stop
  // throws it away.
  EXPECT_TRUE(engine->isLoaded()) << "the stop is checked once the model is ready";
}

TEST_F(ParakeetRecognizerEngineTest, AWrongLanguageTranscriptIsRefused) {
  // A transcript in Cyrillic letters with high confidence, for a recording that was announced as
  // English: confidence does not save it.
  fixture.loader->recognizer->transcript = transcriptOf(QStringLiteral("Привет мир"), {{"Привет", 0.9f}, {"мир", 0.9f}});
  auto engine = fixture.engine(Preset::v3());
  const auto outcome = await(transcribe(*engine));
  ASSERT_FALSE(outcome);
  // The refusal must be one of the engine's own errors, not a passed-on failure or a cancellation.
  // Only the beginning of its text is compared, so the rest may vary.
  ASSERT_NE(outcome.error().engineError(), nullptr);
  EXPECT_TRUE(failureText(outcome).startsWith(QStringLiteral("The transcription came out in the wrong language")));
}

}  // namespace ParakeetRecognizerEngineTests
}  // namespace pellumar
