/*
 * Fills a temporary models folder with files of the catalogued names and sizes, then checks what
 * the installed-engine lookup makes of them. The fixture supplies the folder, the engine makers
 * and one Whisper engine. The listing tests compare engine ids and order, and the formatting tests
 * compare the source, the reason and the tagger found for each choice. Table-driven tests swap in
 * an empty folder for each row, so files must be installed after the swap and before the lookup.
 * The tagger tests go as far as a load attempt, but expect no ONNX environment to be made.
 */
#include "flow/engine/InstalledSpeechEngines.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "flow/textmodel/VornPolishLanguageModel.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"

#include "EngineFolderSupport.h"

namespace pellumar::app::InstalledSpeechEnginesTests {

namespace Catalog = VerifiedEngineCatalog;
using Source = InstalledSpeechEngines::FormattingSource;
using Kind = InstalledSpeechEngines::FormattingKind;
using C = VornPolishModelChoice;

using enginefolders::idsOf;
using enginefolders::makeFile;


// Shared state for the tests: a models folder that starts empty, the makers that turn presets into
// engines, and a second folder for the recogniser stores. The makers capture this, so they can be
// called only while the fixture lives.
class InstalledSpeechEnginesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture stops here if the folder or the speech fixtures are not ready, because the
    // Whisper engine built next takes its model path from those fixtures.
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(pellumar::testing::SpeechFixtures::shared().ready);
    whisper = std::make_shared<WhisperSpeechEngine>(
        PellumarConfiguration{pellumar::testing::SpeechFixtures::shared().modelPath, LanguageProfile::english()});
    // This maker and the next two read the verifications member when called and hand the same
    // cache to each engine they make, so those engines share one record of verifications.
    makers.makeParakeet = [this](const ParakeetTDTConfiguration& preset, const QString& modelPath) {
      return EngineRegistryAssembly::nativeParakeetEngine(preset, modelPath, verifications);
    };
    makers.makeTranscribe = [this](const TranscribeCppConfiguration& preset, const QString& modelPath) {
      return EngineRegistryAssembly::nativeTranscribeEngine(preset, modelPath, verifications);
    };
    makers.makeOnnx = [this](const QString& engineID, const QString& modelsDirectory) {
      return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
    };
    makers.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
    // Unlike the makers above, this one builds a new store and a new verification cache on each
    // call. The store is rooted in the stores folder, apart from the models folder, so nothing
    // kept there can appear among the installed files. The stamps settings go to both the store
    // and the engine, which ties the two to the same record.
    makers.makeParakeetRecognizer = [this](const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory) {
      auto store = EngineRegistryAssembly::parakeetRecognizerStore(stores.path(), modelsDirectory, ModelDownloadTransport{},
                                                                   ParakeetRecognizerConfiguration::all(), *stamps);
      return EngineRegistryAssembly::parakeetRecognizerEngine(preset, modelsDirectory, std::move(store), stamps,
                                                              &EngineRegistryAssembly::tensorDiagnosticsFromLog,
                                                              std::make_shared<VerifiedModelCatalog::VerificationCache>());
    };
  }

  QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }

  // Lays down the files that make one engine count as installed. Ids ending in -coreml are sorted
  // out first, then the engines made of several files, and whatever is left is treated as a single
  // catalogue download. That last path dereferences the catalogue entry, so the id has to be one
  // the catalogue knows.
  void installEngine(const QString& id) {
    if (id.endsWith("-coreml")) return installCoreML(id);
    if (id == "omnilingual-asr-1b") {
      makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualModelFilename),
                Catalog::omnilingualModelSizeBytes);
      makeFile(path(Catalog::omnilingualDirectoryName + "/" + Catalog::omnilingualTokensFilename),
                Catalog::omnilingualTokensSizeBytes);
      return;
    }
    if (id == "cohere-transcribe") {
      // These files go straight under the models folder by their own names, while the omnilingual
      // and Qwen3 ASR files get a directory name in front. Dereferencing the set relies on the id
      // having a pinned set.
      const auto set = PinnedModelSets::engineSet(id);
      for (const auto& file : set->files) makeFile(path(file.name), file.sizeBytes);
      return;
    }
    if (id == "qwen3-asr-0.6b") {
      for (const auto& file : Qwen3ASREngine::pinnedFiles())
        makeFile(path(Qwen3ASREngine::directoryName + "/" + file.name), file.sizeBytes);
      return;
    }
    // The v3 file at its pinned size: the recogniser's v3 preset shares it.
    const qint64 size = id == "parakeet-tdt-v3" ? Catalog::parakeetTDTv3WhisperCppSizeBytes : 1;
    // Apart from v3, one byte is enough for these single-file engines to be listed, as the
    // "everything" row shows.
    makeFile(path(Catalog::engine(id)->downloadFilename().value_or(QString())), size);
  }

  // Writes just one configuration file into a directory named after the id. Two ids have a
  // catalogued path for it, and any other id gets config.json directly in its directory:
  // parakeet-tdt-v3-coreml becomes parakeet-tdt-v3-coreml/config.json.
  void installCoreML(const QString& id) {
    const QString config = id == "tavrino-quenby-en-coreml"     ? Catalog::tavrinoQuenbyCoreMLConfigPath
                           : id == "parakeet-unified-en-coreml" ? Catalog::parakeetUnifiedCoreMLConfigPath
                                                                : QStringLiteral("config.json");
    makeFile(path(id + "/" + config));
  }

  // Writes each file of a choice's pinned bundle at its pinned size, in the bundle's own folder
  // under the models folder. The choice must have a bundle, which rules and systemModel do not. A
  // failed ASSERT leaves this helper but not the test that called it.
  void installBundle(VornPolishModelChoice choice) {
    const auto bundle = PinnedModelSets::formattingBundle(choice);
    ASSERT_TRUE(bundle);
    for (const auto& file : bundle->files) makeFile(QDir(bundle->folder(folder.path())).filePath(file.name), file.sizeBytes);
  }

  // The table tests swap this with a new directory for each row. The old directory then belongs to
  // the loop's local variable and is deleted with its files when the row ends, so a row never sees
  // another row's files.
  QTemporaryDir folder;
  const InstalledSpeechEngines::FormattingBundles bundles = PinnedModelSets::Catalogue::builtIn().formatting;
  std::shared_ptr<WhisperSpeechEngine> whisper;
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();
  InstalledSpeechEngines::Makers makers;
  // Root for the recogniser stores, kept separate so that filling or swapping the models folder
  // does not touch it.
  QTemporaryDir stores;
  std::shared_ptr<SettingsStore> stamps = std::make_shared<InMemorySettingsStore>();
};

// Every engine there, installed in an order unlike the listing's.
const QStringList everyEngine{"qwen3-asr-0.6b",
                              "cohere-transcribe",
                              "omnilingual-asr-1b",
                              "voxtral-mini-4b-realtime",
                              "parakeet-unified-en",
                              "tavrino-nimbra-multilingual-gguf",
                              "nemotron-speech-multilingual",
                              "parakeet-tdt-v2",
                              "parakeet-tdt-v3",
                              "parakeet-ultra",
                              "tavrino-nimbra-multilingual-coreml",
                              "tavrino-quenby-en-coreml",
                              "parakeet-unified-en-coreml",
                              "parakeet-tdt-v3-coreml"};

// Each row installs some engines, asks for the listing and compares ids in order. The last two
// rows install every engine but pass no folder, so they show that files on disk count for nothing
// unless the folder is given.
TEST_F(InstalledSpeechEnginesTest, ListsWhatIsInstalledInTheFixedOrder) {
  struct Case {
    const char* name;
    QStringList installed;
    bool withWhisper;
    bool withFolder;
    bool includeSystemSpeech;
    QStringList expected;  // "whisper" stands for the given Whisper engine
  };
  // The third-last row shows one file giving two engines: installing parakeet-tdt-v3 alone lists
  // parakeet-tdt-v3-coreml as well as parakeet-tdt-v3. The v2 row shows that its file brings no
  // such companion.
  const std::vector<Case> cases{
      {"everything",
       everyEngine,
       true,
       true,
       true,
       {"apple-speech", "whisper", "parakeet-tdt-v3-coreml", "parakeet-unified-en-coreml", "tavrino-quenby-en-coreml",
        "tavrino-nimbra-multilingual-coreml", "parakeet-ultra", "parakeet-tdt-v3", "parakeet-tdt-v2",
        "nemotron-speech-multilingual", "tavrino-nimbra-multilingual-gguf", "parakeet-unified-en",
        "voxtral-mini-4b-realtime", "omnilingual-asr-1b", "cohere-transcribe", "qwen3-asr-0.6b"}},
      {"v2 without v3", {"parakeet-tdt-v2"}, true, true, true, {"apple-speech", "whisper", "parakeet-tdt-v2"}},
      {"nothing installed", {}, true, true, true, {"apple-speech", "whisper"}},
      {"without the system engine: the v3 file serves both of its engines", {"parakeet-tdt-v3", "qwen3-asr-0.6b"}, false,
       true, false, {"parakeet-tdt-v3-coreml", "parakeet-tdt-v3", "qwen3-asr-0.6b"}},
      {"without a models folder", everyEngine, true, false, false, {"whisper"}},
      {"no folder, no Whisper, no system engine", everyEngine, false, false, false, {}},
  };
  for (const auto& c : cases) {
    QTemporaryDir fresh;
    folder.swap(fresh);
    for (const QString& id : c.installed) installEngine(id);
    const auto listed = InstalledSpeechEngines::engines(c.withWhisper ? whisper : nullptr,
                                                        c.withFolder ? std::optional<QString>(folder.path()) : std::nullopt,
                                                        c.includeSystemSpeech, makers);
    QStringList expected = c.expected;
    // The replacement works on substrings, so an expected id that merely contained "whisper" would
    // be changed too. None of the ids in the table does. The row is const, hence the copy above.
    expected.replaceInStrings(QStringLiteral("whisper"), whisper->descriptor().id);
    EXPECT_EQ(idsOf(listed), expected) << c.name;
  }
}

// The system engine is listed even with an empty folder, but being listed is not being available.
// The test keeps the two apart: two engines go into the registry and one comes out as available
// for English.
TEST_F(InstalledSpeechEnginesTest, WithNothingInstalledOnlyWhisperIsACandidate) {
  auto registry = InstalledSpeechEngines::registry(
      InstalledSpeechEngines::engines(whisper, folder.path(), true, makers), LanguageProfile::english(),
      HardwareProfile(16ULL << 30, 8, "x86_64", 1LL << 40));
  QStringList available;
  for (const auto& engine : registry.engines()) {
    if (engine->isAvailable(LanguageProfile::english())) available.append(engine->descriptor().id);
  }
  EXPECT_EQ(available, QStringList{whisper->descriptor().id});
  // The fallback order must still hold something, and asking for the unavailable apple-speech must
  // give the very Whisper instance that was passed in, since the comparison is between pointers.
  EXPECT_FALSE(registry.fallbackOrder().isEmpty());
  EXPECT_EQ(registry.resolve(LanguageProfile::english(), QStringLiteral("apple-speech")), whisper);
}

// Checks kind, bundle, folder and reason for each choice, with its files present or absent and
// with or without a runner. The folder is expected even when the files are missing, as the place
// they would be, so a folder alone does not mean the model is ready.
TEST_F(InstalledSpeechEnginesTest, EachFormattingChoiceResolvesToItsSourceOrItsReason) {
  const QString notDownloaded = QStringLiteral("The chosen model is not downloaded yet.");
  const QString unpublished =
      QStringLiteral("The chosen model is not on this computer, and no verified copy of it is published to download.");
  const QString noRunner = QStringLiteral("no runner here");
  struct Case {
    VornPolishModelChoice choice;
    bool installed;
    bool runnerHere;
    Kind kind;
    // Does triple duty: it gives the expected folder, and its presence says whether both the
    // source and the separate bundle lookup must have a bundle.
    std::optional<QString> folderName;
    std::optional<QString> reason;
    bool countsInstalled;
  };
  // The rows also fix which reason wins when several apply. For qwen3_1_7b with neither files nor
  // runner, the runner's reason is given rather than "not downloaded". For vornPolishV32 in the
  // same state, the unpublished reason is given instead.
  const std::vector<Case> cases{
      {C::vornPolishV22, false, true, Kind::polishModel, "vorn-polish-v22-4bit", VornPolishLanguageModel::unpublishedReason,
       false},
      {C::vornPolishV22Lite, true, true, Kind::polishModel, "vorn-polish-v22-lite", std::nullopt, true},
      {C::vornPolishV32, false, false, Kind::polishModel, "vorn-polish-v32-4bit", VornPolishLanguageModel::unpublishedReason,
       false},
      {C::qwen3_1_7b, false, true, Kind::textModel, "qwen3-1.7b-4bit", notDownloaded, false},
      {C::qwen3_1_7b, false, false, Kind::textModel, "qwen3-1.7b-4bit", noRunner, false},
      {C::qwen3_1_7b, true, true, Kind::textModel, "qwen3-1.7b-4bit", std::nullopt, true},
      // Complete files with nothing to run them are installed, yet format nothing.
      {C::qwen3_1_7b, true, false, Kind::textModel, "qwen3-1.7b-4bit", noRunner, true},
      {C::qwen35_2b, false, true, Kind::textModel, "qwen3.5-2b-4bit", notDownloaded, false},
      {C::vellocOndrel, false, true, Kind::tagger, "velloc-ondrel-1.0", unpublished, false},
      {C::vellocCavrel, true, true, Kind::tagger, "velloc-cavrel-1.0", std::nullopt, true},
      {C::vellocCavrel, true, false, Kind::tagger, "velloc-cavrel-1.0", noRunner, true},
      // The system formatter is the local text model here: ready with it, and never installed.
      {C::systemModel, false, true, Kind::systemFormatter, std::nullopt,
       "This computer's text model is Qwen3 1.7B. " + notDownloaded, false},
      {C::systemModel, true, true, Kind::systemFormatter, std::nullopt, std::nullopt, false},
      {C::rules, false, true, Kind::rulesOnly, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    QTemporaryDir fresh;
    folder.swap(fresh);
    // The system model has no bundle of its own to install, so its installed row writes the Qwen3
    // 1.7B files it depends on. The source then has no missing reason, yet still reports no bundle
    // or folder.
    if (c.installed) installBundle(c.choice == C::systemModel ? C::qwen3_1_7b : c.choice);
    const std::string name = VornPolishModelChoices::toString(c.choice).toStdString() +
                             (c.installed ? " installed" : "") + (c.runnerHere ? "" : " without a runner");
    // The sense is inverted: an empty optional means the model can run, and a string is the reason
    // it cannot.
    const auto runnerMissing = [&](const PinnedModelSet&) {
      return c.runnerHere ? std::nullopt : std::optional<QString>(noRunner);
    };
    const Source source = InstalledSpeechEngines::formattingSource(c.choice, bundles, folder.path(), runnerMissing);
    EXPECT_EQ(source.kind, c.kind) << name;
    EXPECT_EQ(source.bundle.has_value(), c.folderName.has_value()) << name;
    EXPECT_EQ(source.folder, c.folderName ? std::optional<QString>(path(*c.folderName)) : std::nullopt) << name;
    EXPECT_EQ(source.missingReason, c.reason) << name;
    // No runner is passed here, so being installed depends on files alone. That is why qwen3_1_7b
    // with files and no runner counts as installed while its source carries a reason.
    EXPECT_EQ(InstalledSpeechEngines::isFormattingInstalled(c.choice, bundles, folder.path()), c.countsInstalled) << name;
    EXPECT_EQ(InstalledSpeechEngines::formattingBundle(c.choice, bundles).has_value(), c.folderName.has_value()) << name;
  }
}

TEST_F(InstalledSpeechEnginesTest, WithoutAModelsFolderNoDownloadedModelIsReady) {
  // Reports a runner for every set, so the absent folder is the obstacle left. Rules need no files
  // and stay ready, yet even they do not count as installed.
  const auto runs = [](const PinnedModelSet&) { return std::optional<QString>(); };
  for (const auto choice : VornPolishModelChoices::allCases) {
    const Source source = InstalledSpeechEngines::formattingSource(choice, bundles, std::nullopt, runs);
    EXPECT_FALSE(source.folder.has_value());
    EXPECT_EQ(source.isReady(), choice == C::rules) << VornPolishModelChoices::toString(choice).toStdString();
    EXPECT_FALSE(InstalledSpeechEngines::isFormattingInstalled(choice, bundles, std::nullopt));
  }
}

TEST_F(InstalledSpeechEnginesTest, OnlyAnInstalledTaggerBundleGivesATaggerAndAlwaysTheSameOne) {
  // Nothing here loads a model: the tagger is only handed out.
  OnnxFormattingTaggerDependencies dependencies;
  // The factory records a failure if it is ever called. ADD_FAILURE is used because the ASSERT
  // macros return nothing and would not compile in a function that returns a pointer.
  dependencies.makeEnvironment = []() -> std::shared_ptr<platform::OnnxEnvironment> {
    ADD_FAILURE() << "a tagger was loaded";
    return nullptr;
  };
  dependencies.memoryMode = [] { return MemoryMode::balanced; };
  dependencies.clock = std::make_shared<platform::BootTimeClock>();
  VellocFormattingTagger::TaggerCache cache(std::move(dependencies));
  installBundle(C::vellocCavrel);
  // With the text model's files in place as well, its null result further down must come from its
  // kind and not from missing files.
  installBundle(C::qwen3_1_7b);
  const auto tagger = InstalledSpeechEngines::formattingTagger(C::vellocCavrel, bundles, folder.path(), &cache);
  ASSERT_NE(tagger, nullptr);
  // Compares pointers, so a second tagger with equal settings would not pass.
  EXPECT_EQ(InstalledSpeechEngines::formattingTagger(C::vellocCavrel, bundles, folder.path(), &cache), tagger)
      << "one tagger per folder, so its loaded model serves every dictation";
  EXPECT_EQ(InstalledSpeechEngines::formattingTagger(C::vellocOndrel, bundles, folder.path(), &cache), nullptr)
      << "not installed";
  EXPECT_EQ(InstalledSpeechEngines::formattingTagger(C::qwen3_1_7b, bundles, folder.path(), &cache), nullptr)
      << "a text model is no tagger";
  // The Cavrel files are still on disk for this check and the next. Taking away just the folder,
  // or just the cache, is enough to get no tagger.
  EXPECT_EQ(InstalledSpeechEngines::formattingTagger(C::vellocCavrel, bundles, std::nullopt, &cache), nullptr);
  EXPECT_EQ(InstalledSpeechEngines::formattingTagger(C::vellocCavrel, bundles, folder.path(), nullptr), nullptr)
      << "no ONNX runner on this computer";
}

// A tagger bundle's digests, where it has them, are what the tagger it hands out checks before it
// loads; an entry without one is used as it is.
TEST_F(InstalledSpeechEnginesTest, TheTaggerItHandsOutChecksTheBundlesDigests) {
  const QString taggerFolder = QDir(folder.path()).filePath("pinned-tagger");
  QDir().mkpath(taggerFolder);
  std::vector<PinnedModelFile> files;
  // The graph comes first, because the digest is later set on files[0]. Each file holds its own
  // name as text, so tagger.onnx is 11 bytes long, and its size is taken from the same string.
  for (const char* name : {"tagger.onnx", "tokenizer.json", "tokenizer_config.json", "tagger_config.json", "thresholds.json"}) {
    QFile file(QDir(taggerFolder).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name);
    files.push_back({QString::fromLatin1(name), static_cast<qint64>(std::strlen(name)), notYetPinned});
  }
  const auto sha = [](const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  };
  // The first digest is that of "tagger.onnz", also 11 bytes, so the recorded size still matches
  // the file and only the digest differs. The second digest matches the file's real content.
  const struct {
    QString graphDigest;
    QString answer;
  } cases[] = {
      {sha("tagger.onnz"), "The installed model failed integrity verification. Download it again in Models."},
      // Past the check, the load reads the settings, which these files are not.
      {sha("tagger.onnx"), "The tagger configuration is not a JSON object: illegal value"},
  };
  for (const auto& c : cases) {
    // Held by shared pointer and captured by value, so the counter stays valid for as long as the
    // cache keeps the factory. Each case starts again from zero.
    auto environments = std::make_shared<std::atomic<int>>(0);
    OnnxFormattingTaggerDependencies dependencies;
    dependencies.makeEnvironment = [environments]() -> std::shared_ptr<platform::OnnxEnvironment> {
      ++*environments;
      return std::make_shared<platform::FakeOnnxEnvironment>();
    };
    dependencies.memoryMode = [] { return MemoryMode::balanced; };
    dependencies.clock = std::make_shared<platform::BootTimeClock>();
    VellocFormattingTagger::TaggerCache cache(std::move(dependencies));
    // The bundle takes its own copy of the file list, so the digest set for one case does not
    // carry into the next. The other four files stay without a digest in both cases.
    PinnedModelSet bundle{"pinned-tagger", "maker/pinned-tagger", notYetPinned, "pinned-tagger", files, {}};
    bundle.files[0].sha256 = c.graphDigest;
    const InstalledSpeechEngines::FormattingBundles pinned{{C::vellocOndrel, bundle}};
    const auto tagger = InstalledSpeechEngines::formattingTagger(C::vellocOndrel, pinned, folder.path(), &cache);
    // A tagger is handed out in both cases, even with the wrong digest: the check happens on the
    // first call to tag, not during the lookup.
    ASSERT_NE(tagger, nullptr);
    auto tags = tagger->tag({"one"}, "en", {});
    ASSERT_FALSE(tags.hasValue());
    EXPECT_EQ(tags.error().message, c.answer);
    EXPECT_EQ(environments->load(), 0) << "no runner before the files are read";
  }
}

}  // namespace pellumar::app::InstalledSpeechEnginesTests
