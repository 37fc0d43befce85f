/*
 * Checks which speech engines are listed for a given models folder, in what order, and which of
 * them can run. The fixture fills a temporary folder with sparse files of chosen names and sizes,
 * and the tests pass it with a set of engine makers either to installedEngines, for the bare list,
 * or to makeEngineRegistry, to see which engine a selection resolves to. Being listed and being
 * available are checked apart, since an engine that cannot run here may still be listed with its
 * reason. The file contents are never real models except for Whisper's, so the tests stop at
 * listing, availability and the errors of engines that cannot run.
 */
#include "flow/engine/EngineRegistryAssembly.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"

#include "EngineFolderSupport.h"

namespace pellumar::app {
namespace {

namespace Catalog = VerifiedEngineCatalog;

using enginefolders::idsOf;
using enginefolders::makeFile;

// The engine must be in the catalogue, for the lookup is dereferenced at once. An engine without a
// download file gives an empty name, and path() would then point at the models folder itself.
QString catalogueFile(const QString& engineID) {
  return Catalog::engine(engineID)->downloadFilename().value_or(QString());
}

// Cohere's five files lie in the models folder itself.
std::vector<PinnedModelFile> cohereFiles() { return PinnedModelSets::engineSet("cohere-transcribe")->files; }


// Holds the models folder, the Whisper engine and one maker for each other kind of engine. The
// makers are the assembly's own functions bound to the fixture's folders and caches, so the tests
// run the real construction code on made-up files.
class EngineRegistryAssemblyTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. The speech fixtures have to be ready
  // before the next step, which takes the model path from them.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(pellumar::testing::SpeechFixtures::shared().ready);
    // Tests compare listed and resolved engines with this very pointer, so a second Whisper engine
    // on the same model would not pass for it.
    whisper = std::make_shared<WhisperSpeechEngine>(
        PellumarConfiguration{pellumar::testing::SpeechFixtures::shared().modelPath, LanguageProfile::english()});
    // This maker and the two after it capture the fixture and hand on its verifications cache, the
    // same one that installed() passes to the assembly.
    makeParakeet = [this](const ParakeetTDTConfiguration& preset, const QString& modelPath) {
      return EngineRegistryAssembly::nativeParakeetEngine(preset, modelPath, verifications);
    };
    makeTranscribe = [this](const TranscribeCppConfiguration& preset, const QString& modelPath) {
      return EngineRegistryAssembly::nativeTranscribeEngine(preset, modelPath, verifications);
    };
    makeOnnx = [this](const QString& engineID, const QString& modelsDirectory) {
      return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
    };
    makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
    // Builds a new store for each engine. The store and the engine work on the same settings
    // object, stamps, but the engine gets a verification cache of its own instead of the
    // fixture's.
    makeParakeetRecognizer = [this](const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory) {
      auto store = EngineRegistryAssembly::parakeetRecognizerStore(stores.path(), modelsDirectory, ModelDownloadTransport{},
                                                                   ParakeetRecognizerConfiguration::all(), *stamps);
      return EngineRegistryAssembly::parakeetRecognizerEngine(preset, modelsDirectory, std::move(store), stamps,
                                                              &EngineRegistryAssembly::tensorDiagnosticsFromLog,
                                                              std::make_shared<VerifiedModelCatalog::VerificationCache>());
    };
  }
  QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }
  // A null `main` stands for no Whisper engine, and an empty `models` for no models folder at all,
  // which is not the same as a folder with nothing in it.
  std::vector<EngineRegistry::Engine> installed(const std::shared_ptr<WhisperSpeechEngine>& main,
                                                const std::optional<QString>& models) const {
    return EngineRegistryAssembly::installedEngines(main, models, makeParakeet, makeTranscribe, makeOnnx,
                                                    makeParakeetRecognizer, makeSystemSpeech, verifications);
  }
  // The makers start out with just a name; SetUp assigns the functions they call before a test
  // body runs.
  EngineRegistryAssembly::ParakeetEngineMaker makeParakeet{"EngineRegistryAssemblyTest.makeParakeet"};
  EngineRegistryAssembly::TranscribeEngineMaker makeTranscribe{"EngineRegistryAssemblyTest.makeTranscribe"};
  EngineRegistryAssembly::OnnxEngineMaker makeOnnx{"EngineRegistryAssemblyTest.makeOnnx"};
  EngineRegistryAssembly::SystemSpeechEngineMaker makeSystemSpeech{"EngineRegistryAssemblyTest.makeSystemSpeech"};
  EngineRegistryAssembly::ParakeetRecognizerEngineMaker makeParakeetRecognizer{
      "EngineRegistryAssemblyTest.makeParakeetRecognizer"};
  // The recogniser's store has a folder apart from the models folder, so clearing the models
  // between the rows of the last test leaves it alone.
  QTemporaryDir stores;
  std::shared_ptr<SettingsStore> stamps = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();

  // Every model this system can list, put into the folder in an order unlike the registry's.
  void installEverything() {
    // One byte each is enough: these presets are listed by the presence of the file under its
    // catalogue name, whatever its size.
    for (const char* id : {"nemotron-speech-multilingual", "parakeet-tdt-v2", "tavrino-nimbra-multilingual-gguf",
                           "voxtral-mini-4b-realtime", "parakeet-unified-en", "parakeet-ultra"}) {
      makeFile(path(catalogueFile(QString::fromLatin1(id))));
    }
    // At its pinned size: the one file serves the Parakeet TDT engine and the recogniser's v3 preset.
    makeFile(path(catalogueFile("parakeet-tdt-v3")), Catalog::parakeetTDTv3WhisperCppSizeBytes);
    // A Core ML bundle is recognised by its configuration file, so that file alone makes the
    // folder count as installed.
    makeFile(path("tavrino-nimbra-multilingual-coreml/config.json"));
    makeFile(path("tavrino-quenby-en-coreml/") + Catalog::tavrinoQuenbyCoreMLConfigPath);
    makeFile(path("parakeet-unified-en-coreml/") + Catalog::parakeetUnifiedCoreMLConfigPath);
    makeFile(path("parakeet-tdt-v3-coreml/config.json"));
    // Omnilingual needs both of its files at their pinned sizes; with the model cut short it is
    // not listed, even beside a complete tokens file.
    makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualModelFilename),
             Catalog::omnilingualModelSizeBytes);
    makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualTokensFilename),
             Catalog::omnilingualTokensSizeBytes);
    // Qwen3's files lie in a folder of their own and count only at their exact sizes, as do
    // Cohere's below.
    for (const auto& file : Qwen3ASREngine::pinnedFiles()) {
      makeFile(path(Qwen3ASREngine::directoryName + "/" + file.name), file.sizeBytes);
    }
    for (const auto& file : cohereFiles()) makeFile(path(file.name), file.sizeBytes);
  }

  // Where the tests put their model files; path() resolves every relative name against it.
  QTemporaryDir folder;
  std::shared_ptr<WhisperSpeechEngine> whisper;
};

// The whole list is compared at once, so an engine that is missing, added or moved fails the test.
// A new engine needs its files in installEverything and its place here.
TEST_F(EngineRegistryAssemblyTest, EveryInstalledEngineIsListedInTheFixedOrder) {
  installEverything();
  const auto engines = installed(whisper, folder.path());
  EXPECT_EQ(idsOf(engines), (QStringList{
                                "apple-speech",
                                whisper->descriptor().id,
                                "parakeet-ultra",
                                "parakeet-unified-en",
                                "voxtral-mini-4b-realtime",
                                "omnilingual-asr-1b",
                                "tavrino-nimbra-multilingual-gguf",
                                "parakeet-tdt-v3",
                                "parakeet-tdt-v3-coreml",
                                "parakeet-unified-en-coreml",
                                "tavrino-quenby-en-coreml",
                                "tavrino-nimbra-multilingual-coreml",
                                "parakeet-tdt-v2",
                                "nemotron-speech-multilingual",
                                "cohere-transcribe",
                                "qwen3-asr-0.6b",
                            }));
  // Whisper, the Parakeet and the transcribe.cpp presets run here (a preset is available while its
  // file is there; its check comes at the load); every other engine is listed but never available.
  const QStringList parakeet{"parakeet-ultra", "tavrino-nimbra-multilingual-gguf", "parakeet-tdt-v3", "parakeet-tdt-v2",
                             "nemotron-speech-multilingual"};
  const QStringList transcribe{"parakeet-unified-en", "voxtral-mini-4b-realtime"};
  // The recogniser's v3 preset can run as well, because installEverything writes the shared v3
  // file at its pinned size. That makes nine available engines of the sixteen: Whisper, five
  // Parakeet, two transcribe.cpp and this one.
  const QString recognizer = "parakeet-tdt-v3-coreml";
  for (const auto& engine : engines) {
    const QString id = engine->descriptor().id;
    const bool isParakeet = parakeet.contains(id);
    const bool isTranscribe = transcribe.contains(id);
    EXPECT_EQ(engine->isAvailable(), engine == whisper || isParakeet || isTranscribe || id == recognizer)
        << id.toStdString();
    // Each cast is compared with the id both ways: the listed ids must have the engine type and no
    // other id may have it.
    EXPECT_EQ(dynamic_cast<const ParakeetRecognizerEngine*>(engine.get()) != nullptr, id == recognizer) << id.toStdString();
    const auto* transcribeEngine = dynamic_cast<const TranscribeCppEngine*>(engine.get());
    EXPECT_EQ(transcribeEngine != nullptr, isTranscribe) << id.toStdString();
    if (transcribeEngine) {
      // The path must be the preset's own file name inside the models folder, which shows that the
      // maker was given the right preset and folder.
      EXPECT_EQ(transcribeEngine->modelPath(), path(transcribeEngine->configuration().modelFilename));
      // Callers can find these abilities by casting to the interface, so the engine has to derive
      // from it. The transcribe.cpp engines are held to both live streaming and previews, the
      // Parakeet ones below to previews.
      EXPECT_NE(dynamic_cast<const LiveStreamingEngine*>(engine.get()), nullptr);
      EXPECT_NE(dynamic_cast<const PCMPreviewEngine*>(engine.get()), nullptr);
    }
    const auto* parakeetEngine = dynamic_cast<const ParakeetTDTEngine*>(engine.get());
    EXPECT_EQ(parakeetEngine != nullptr, isParakeet) << id.toStdString();
    if (parakeetEngine) {
      EXPECT_EQ(parakeetEngine->modelPath(), path(parakeetEngine->configuration().modelFilename));
      EXPECT_NE(dynamic_cast<const PCMPreviewEngine*>(engine.get()), nullptr);
    }
  }
}

// Goes through the complete registry rather than the bare list, to cover the selection of an
// engine that is listed but cannot run.
TEST_F(EngineRegistryAssemblyTest, AnInstalledQwen3ModelIsListedAsUnavailableWithItsReason) {
  installEverything();
  // The hardware figures are fixed, 16ULL << 30 being 17,179,869,184 and 1LL << 40 being
  // 1,099,511,627,776, so the profile passed in is the same on every machine that runs the test.
  EngineRegistryAssembly::Inputs inputs{folder.path(), LanguageProfile{"auto"},
                                        HardwareProfile(16ULL << 30, 8, "x86_64", 1LL << 40)};
  // The makers point back to the fixture, so these inputs must not be used beyond the test.
  inputs.makeParakeet = makeParakeet;
  inputs.makeTranscribe = makeTranscribe;
  inputs.makeOnnx = makeOnnx;
  inputs.makeSystemSpeech = makeSystemSpeech;
  inputs.makeParakeetRecognizer = makeParakeetRecognizer;
  const EngineRegistry registry = EngineRegistryAssembly::makeEngineRegistry(whisper, inputs);
  const auto& engines = registry.engines();
  const auto found = std::find_if(engines.begin(), engines.end(),
                                  [](const auto& engine) { return engine->descriptor().id == "qwen3-asr-0.6b"; });
  ASSERT_NE(found, engines.end());
  const auto engine = *found;
  const auto* qwen3 = dynamic_cast<const Qwen3ASREngine*>(engine.get());
  ASSERT_NE(qwen3, nullptr);
  // The folder's name carries a "-6bit" ending that the engine's id lacks, so one cannot be
  // derived from the other by equality.
  EXPECT_EQ(qwen3->modelDirectory(), path("qwen3-asr-0.6b-6bit"));
  EXPECT_FALSE(engine->isAvailable());
  // Just the start of the reason is fixed here; the rest may say more about the system.
  const auto reason = qwen3->unavailableReason();
  ASSERT_TRUE(reason.has_value());
  EXPECT_TRUE(reason->startsWith("Qwen3-ASR is not available on this system: ")) << reason->toStdString();
  // Preparing must fail with the very text of unavailableReason, so that whoever skips the
  // availability check is told the same thing.
  const auto prepared = pellumar::testing::waitForResult(engine->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error().localizedDescription(), *reason);
  // Chosen for automatic detection, it is walked past to an engine that runs.
  const auto chosen = registry.resolve(LanguageProfile{"auto"}, QStringLiteral("qwen3-asr-0.6b"));
  ASSERT_NE(chosen, nullptr);
  // Which engine takes over is left open; it only has to be another one.
  EXPECT_NE(chosen->descriptor().id, "qwen3-asr-0.6b");
}

// Every model is present but wrong in one way: too short, a folder in place of a file, a bundle
// without its configuration, or a wrong name. None may be listed, not even as unavailable.
TEST_F(EngineRegistryAssemblyTest, IncompleteOrMisplacedModelsAreSkipped) {
  makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualModelFilename), 1000);  // partial
  makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualTokensFilename),
           Catalog::omnilingualTokensSizeBytes);
  // A check that the path merely exists would accept this folder, so the listing has to ask for a
  // file.
  QDir().mkpath(path(catalogueFile("parakeet-tdt-v3")));  // a folder where the model file belongs
  QDir().mkpath(path(catalogueFile("parakeet-unified-en")));
  makeFile(path("parakeet-tdt-v3-coreml/model.mlpackage"));  // a bundle without its configuration
  makeFile(path("parakeet-tdt-v2.gguf"));  // not the catalogue's file name
  for (const auto& file : Qwen3ASREngine::pinnedFiles()) {  // one file short of its size
    // The comparison counts as 1 or 0 in the subtraction: merges.txt is written one byte short,
    // say 99 for 100, and the others at their full size. One short file must rule out the whole
    // set.
    makeFile(path(Qwen3ASREngine::directoryName + "/" + file.name), file.sizeBytes - (file.name == "merges.txt"));
  }
  for (const auto& file : cohereFiles()) makeFile(path(file.name));  // partial
  // Without a Whisper engine the system speech entry is all that remains, as it depends on no
  // file.
  EXPECT_EQ(idsOf(installed(nullptr, folder.path())), QStringList{"apple-speech"});
}

TEST_F(EngineRegistryAssemblyTest, WithoutAModelsFolderOnlyTheEnginesThatNeedNoneAreListed) {
  // The folder is filled although it is not passed on, which shows that the engines are not found
  // by some other way.
  installEverything();
  EXPECT_EQ(idsOf(installed(whisper, std::nullopt)), (QStringList{"apple-speech", whisper->descriptor().id}));
  EXPECT_EQ(idsOf(installed(nullptr, std::nullopt)), QStringList{"apple-speech"});
}

// Follows three kinds of selection through one registry: none, a preset that can run, and one that
// is listed but cannot.
TEST_F(EngineRegistryAssemblyTest, TheRegistryReachesWhisperAndTheSelectedParakeetPreset) {
  installEverything();
  EngineRegistryAssembly::Inputs inputs{folder.path(), LanguageProfile::english(),
                                        HardwareProfile(16ULL << 30, 8, "x86_64", 1LL << 40)};
  inputs.makeParakeet = makeParakeet;
  inputs.makeTranscribe = makeTranscribe;
  inputs.makeOnnx = makeOnnx;
  inputs.makeSystemSpeech = makeSystemSpeech;
  inputs.makeParakeetRecognizer = makeParakeetRecognizer;
  const EngineRegistry registry = EngineRegistryAssembly::makeEngineRegistry(whisper, inputs);
  // The same sixteen engines as in the fixed order above, so both tests change together when one
  // is added.
  EXPECT_EQ(registry.engines().size(), 16u);
  EXPECT_FALSE(registry.fallbackOrder().isEmpty());
  // With nothing selected, English goes to Whisper, although other available engines are installed
  // beside it.
  const auto chosen = registry.resolve(LanguageProfile::english(), std::optional<QString>());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen, whisper);
  // A selected Parakeet preset whose file is there is the engine that decodes.
  const auto selected = registry.resolve(LanguageProfile::english(), QStringLiteral("parakeet-tdt-v3"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->descriptor().id, "parakeet-tdt-v3");
  // A selection of an engine that cannot run here falls back to the one that can.
  EXPECT_EQ(registry.resolve(LanguageProfile::english(), QStringLiteral("parakeet-unified-en-coreml")), whisper);
}

// The ONNX engines' files are not published for Linux: listed, saying so, and never loaded. A set
// that is pinned runs on the runner found, or is listed with the reason the runner is missing.
TEST_F(EngineRegistryAssemblyTest, TheOnnxEnginesAreListedWithTheReasonTheyCannotRun) {
  // The first loop takes the sets as they are pinned, through the same maker the registry uses.
  // The second fills in the pins itself to reach the outcomes that depend on the runner.
  installEverything();
  for (const char* id : {"omnilingual-asr-1b", "cohere-transcribe"}) {
    const auto engine = makeOnnx(QString::fromLatin1(id), folder.path());
    const auto* listed = dynamic_cast<const UnavailableSpeechEngine*>(engine.get());
    ASSERT_NE(listed, nullptr) << id;
    EXPECT_FALSE(engine->isAvailable());
    ASSERT_TRUE(listed->reason().has_value());
    EXPECT_TRUE(listed->reason()->contains("published for Linux")) << listed->reason()->toStdString();
    // Preparing has to end in an error that repeats the listed reason, even though the files lie
    // there at their pinned sizes.
    const auto prepared = pellumar::testing::waitForResult(engine->prepare({}));
    ASSERT_FALSE(prepared.hasValue());
    EXPECT_EQ(prepared.error().localizedDescription(), *listed->reason());
  }

  struct Case {
    const char* id;
    bool runnerFound;
  };
  // Both engines with and without a runner, four cases in all, so that neither the id nor the
  // runner alone can explain a result.
  for (const Case& c : {Case{"omnilingual-asr-1b", true}, Case{"cohere-transcribe", true},
                        Case{"omnilingual-asr-1b", false}, Case{"cohere-transcribe", false}}) {
    // `set` is a value of its own in each pass, so the changes below do not carry over to the next
    // case.
    auto set = *PinnedModelSets::engineSet(QString::fromLatin1(c.id));
    set.repository = QStringLiteral("pellumar-tests/onnx");
    set.revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    // Sixty-four hex digits, the length of a SHA-256 digest, but not computed from the files. The
    // cases with a runner must be available all the same, so availability does not rest on the
    // contents; no engine is prepared in this loop.
    for (auto& file : set.files) file.sha256 = QString(64, u'a');
    const platform::OnnxError missing{platform::OnnxError::Kind::unavailable,
                                      "ONNX Runtime is not available on this system: Node.js was not found (install nodejs)."};
    // The runner is handed in rather than searched for, so the outcome does not hang on whether
    // Node.js is installed. Both branches name the full Expected type because a conditional
    // expression needs one common type.
    const auto runner = c.runnerFound ? Expected<platform::OnnxRunnerLocation, platform::OnnxError>(
                                            platform::OnnxRunnerLocation{"/usr/bin/node", "runner.js", "modules"})
                                      : Expected<platform::OnnxRunnerLocation, platform::OnnxError>(unexpected(missing));
    const auto engine = EngineRegistryAssembly::onnxEngine(set, folder.path(), runner, verifications);
    ASSERT_NE(engine, nullptr) << c.id;
    const auto* listed = dynamic_cast<const UnavailableSpeechEngine*>(engine.get());
    // One comparison serves both outcomes: with a runner the engine must not be the unavailable
    // kind, and without one it must be.
    EXPECT_EQ(listed == nullptr, c.runnerFound) << c.id;
    EXPECT_EQ(engine->isAvailable(), c.runnerFound) << c.id;
    if (listed) {
      EXPECT_EQ(listed->reason(), std::optional<QString>(missing.message)) << c.id;
    }
    // The id must also lead to its own engine class. Without a runner both flags have to be false.
    const bool isCohere = dynamic_cast<const CohereTranscribeEngine*>(engine.get()) != nullptr;
    const bool isOmnilingual = dynamic_cast<const OmnilingualASREngine*>(engine.get()) != nullptr;
    EXPECT_EQ(isCohere, c.runnerFound && QString::fromLatin1(c.id) == "cohere-transcribe");
    EXPECT_EQ(isOmnilingual, c.runnerFound && QString::fromLatin1(c.id) == "omnilingual-asr-1b");
  }
}

// The recogniser's v3 preset runs on the Parakeet TDT engine's file at its pinned size; the presets
// whose files no runtime here reads are listed, saying so, while a folder of theirs is there.
TEST_F(EngineRegistryAssemblyTest, TheRecognizerPresetsFollowTheirFiles) {
  // The install functions below capture this by reference, so it has to be declared before the
  // rows and outlive them.
  const QString v3File = path(catalogueFile("parakeet-tdt-v3"));
  // One state of the models folder: `install` creates it, and `listed` holds the ids expected from
  // it, in list order and without the system speech entry. The v3 file one byte short still lists
  // the Parakeet TDT engine, which asks for its presence, but not the recogniser, which asks for
  // the pinned size.
  struct Row {
    const char* name;
    std::function<void()> install;
    QStringList listed;
  };
  const Row rows[] = {
      {"nothing installed", [] {}, {}},
      {"the v3 file cut short", [&] { makeFile(v3File, Catalog::parakeetTDTv3WhisperCppSizeBytes - 1); }, {"parakeet-tdt-v3"}},
      {"the v3 file at its size", [&] { makeFile(v3File, Catalog::parakeetTDTv3WhisperCppSizeBytes); },
       {"parakeet-tdt-v3", "parakeet-tdt-v3-coreml"}},
      {"bundle folders",
       [&] {
         makeFile(path("tavrino-quenby-en-coreml/") + Catalog::tavrinoQuenbyCoreMLConfigPath);
         makeFile(path("parakeet-unified-en-coreml/") + Catalog::parakeetUnifiedCoreMLConfigPath);
         makeFile(path("tavrino-nimbra-multilingual-coreml/config.json"));
       },
       {"parakeet-unified-en-coreml", "tavrino-quenby-en-coreml", "tavrino-nimbra-multilingual-coreml"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an empty folder, or the files of the row before would be listed too.
    // The folder itself goes with its contents and has to be made again.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    row.install();
    QStringList ids = idsOf(installed(nullptr, folder.path()));
    // The system speech engine is listed whatever the folder holds, so it is taken out here
    // instead of being repeated in every row.
    ids.removeAll("apple-speech");
    EXPECT_EQ(ids, row.listed);
    for (const auto& engine : installed(nullptr, folder.path())) {
      const QString id = engine->descriptor().id;
      // The recogniser's presets are told by this ending of their ids; the other engines are
      // covered by the tests above.
      if (!id.endsWith("-coreml")) continue;
      const auto* listed = dynamic_cast<const UnavailableSpeechEngine*>(engine.get());
      // Of these presets, v3 alone has to be a real, available engine. The bundle presets must be
      // the unavailable kind and give the reason checked below.
      EXPECT_EQ(listed == nullptr, id == "parakeet-tdt-v3-coreml") << id.toStdString();
      EXPECT_EQ(engine->isAvailable(), id == "parakeet-tdt-v3-coreml") << id.toStdString();
      if (listed) {
        ASSERT_TRUE(listed->reason().has_value());
        EXPECT_TRUE(listed->reason()->startsWith("No published file of this model can be read on this computer"))
            << listed->reason()->toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace pellumar::app
