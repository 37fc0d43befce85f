// The Parakeet recogniser engine in the assembled application: a generated v3 model (random
// weights, so the words mean nothing) lies in the models folder where the Parakeet TDT engine keeps
// its v3 file, pinned by a test catalogue; the engine's store shares that one copy, and a dictation
// with the engine chosen decodes and inserts text.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <sys/stat.h>

#include "AssembledApplicationFixture.h"
#include "flow/engine/DownloadedEnginePreparation.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar::app::assembled {
namespace {

class ParakeetRecognizerAssembledTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
    const auto models = modelsFolder();
    ASSERT_TRUE(models);
    ASSERT_TRUE(QDir().mkpath(*models));
    // The test catalogue: the v3 preset pinned to the generated file, under the pinned file's name.
    preset = ParakeetRecognizerConfiguration::v3();
    auto& file = preset.model.files.front();
    const QString path = QDir(*models).filePath(file.path);
    ASSERT_TRUE(pellumar::testing::writeTinyParakeetModel(path, pellumar::testing::tinyV3Shape()));
    const auto digest = FileDigest::sha256Hex(path);
    ASSERT_TRUE(digest);
    file.sha256 = *digest;
    file.size = QFileInfo(path).size();
    SelectedEnginePreferences::save(id, LanguagePreferences::load(*identity), *identity);
    // The Models list's entry of the engine, pinned to the same file.
    auto entry = pellumar::testing::TestCatalogue::servedEngine(
        id, path, QUrl(QStringLiteral("https://127.0.0.1/pellumar-tests/parakeet")), file.path);
    ASSERT_TRUE(entry);
    engineCatalogue.engines.push_back(*entry);

    configureEdge = [this](PellumarApplication::Platform& edge) {
      auto& engines = edge.engines;
      engines.modelsDirectory = [] { return modelsFolder(); };
      // No Whisper model: the engines are those the models folder holds.
      engines.assembleRegistry = &SpeechEngineHost::installedEngines;
      engines.makeParakeetRecognizer = [this](const ParakeetRecognizerConfiguration& listed, const QString& modelsDirectory) {
        return makeRecognizer(listed, modelsDirectory);
      };
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.catalogue = ModelManagerViewModel::Catalogue{VerifiedModelCatalog::allModels(), engineCatalogue.engineList()};
      edge.models.localRunners = {EngineIdentifiers::parakeetTDTv3, id};
    };
  }

  // The recogniser engines as the assembly makes them, the v3 preset over the generated file.
  EngineRegistry::Engine makeRecognizer(const ParakeetRecognizerConfiguration& listed, const QString& modelsDirectory) {
    if (listed.engineID != preset.engineID) {
      return EngineRegistryAssembly::nativeParakeetRecognizerEngine(listed, modelsDirectory, identity,
                                                                    &EngineRegistryAssembly::tensorDiagnosticsFromLog,
                                                                    verifications);
    }
    auto store = EngineRegistryAssembly::parakeetRecognizerStore(home.filePath(QStringLiteral("TidewrightAudio")),
                                                                 modelsDirectory, ModelDownloadTransport{}, {preset}, *identity);
    return EngineRegistryAssembly::parakeetRecognizerEngine(preset, modelsDirectory, std::move(store), identity,
                                                            &EngineRegistryAssembly::tensorDiagnosticsFromLog, verifications);
  }

  EngineRegistry::Engine registeredEngine() const {
    const auto& registry = app->engineHost().registry();
    if (!registry || app->engineHost().isConfiguring()) return nullptr;
    for (const auto& engine : registry->engines()) {
      if (engine->descriptor().id == id) return engine;
    }
    return nullptr;
  }

  // The engine's row on the Models page: "active" once it is the one in use.
  QString actionOf(ModelsPageModel& page) const {
    if (page.activeRow().toMap().value(QStringLiteral("id")).toString() == id) return QStringLiteral("active");
    for (const QVariant& group : page.voiceGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  }

  const QString id = EngineIdentifiers::parakeetTDTv3CoreML;
  ParakeetRecognizerConfiguration preset;
  pellumar::testing::TestCatalogue engineCatalogue;
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();
};

TEST_F(ParakeetRecognizerAssembledTest, ADictationWithTheChosenEngineDecodesAndInsertsText) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitUntil([&] { return registeredEngine() != nullptr; }, longWaitMs));
  const auto engine = std::dynamic_pointer_cast<ParakeetRecognizerEngine>(registeredEngine());
  ASSERT_NE(engine, nullptr) << "the recogniser engine, not a stand-in";
  EXPECT_TRUE(engine->isAvailable()) << "the Parakeet TDT engine's file serves this engine too";
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(waitUntil([&] { return actionOf(*page) == QStringLiteral("active"); }, longWaitMs))
      << "the Models list shows the engine in use: " << qPrintable(actionOf(*page));

  ASSERT_NO_FATAL_FAILURE(startDictation());
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_FALSE(app->state().lastTranscript().trimmed().isEmpty());
  EXPECT_GT(pasteboard->writes(), 0) << "the text was inserted";
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().front().modelID, id) << "the dictation was decoded by the recogniser engine";
  EXPECT_TRUE(engine->isLoaded());
  EXPECT_FALSE(engine->needsFirstTimePreparation()) << "the load's warm-up wrote the stamp";
  // The loaded recogniser's loader among them: it asked the assembly for the tensor observer.
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList()) << "hooks the assembly left unset";
  // One copy on disk: the store's file is a link to the models folder's.
  const auto stored = QDir(home.filePath(QStringLiteral("TidewrightAudio")));
  QStringList found;
  QDirIterator walk(stored.path(), {preset.model.files.front().path}, QDir::Files, QDirIterator::Subdirectories);
  while (walk.hasNext()) found << walk.next();
  ASSERT_EQ(found.size(), 1) << qPrintable(found.join(u' '));
  struct stat storedFile {}, modelsFolderFile {};
  ASSERT_EQ(::stat(QFile::encodeName(found.front()).constData(), &storedFile), 0);
  ASSERT_EQ(::stat(QFile::encodeName(QDir(*modelsFolder()).filePath(preset.model.files.front().path)).constData(),
                   &modelsFolderFile),
            0);
  EXPECT_EQ(storedFile.st_ino, modelsFolderFile.st_ino) << "the same file, not a second copy";
}

// The Models page's last stage of a recogniser engine's download: the model is loaded and warmed
// once on an engine of its own, which stores the stamp, so that the next download (and the engine
// a dictation uses) starts without it; an engine of another kind, or a stop before the load, stores
// nothing.
TEST_F(ParakeetRecognizerAssembledTest, ADownloadedRecognizerEngineIsPreparedOnceOnAnEngineOfItsOwn) {
  EngineRegistryAssembly::ParakeetRecognizerEngineMaker make{"test.makeParakeetRecognizer"};
  make = [this](const ParakeetRecognizerConfiguration& listed, const QString& folder) { return makeRecognizer(listed, folder); };
  const QString folder = *modelsFolder();
  EXPECT_FALSE(DownloadedEnginePreparation::start(EngineIdentifiers::parakeetTDTv3, folder, make, {}))
      << "the Parakeet TDT engine needs no preparation";

  std::stop_source stopped;
  stopped.request_stop();
  auto cancelled = DownloadedEnginePreparation::start(id, folder, make, stopped.get_token());
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(pellumar::testing::waitForResult(*cancelled)) << "a stopped preparation does not report success";

  std::stop_source stop;
  auto preparing = DownloadedEnginePreparation::start(id, folder, make, stop.get_token());
  ASSERT_TRUE(preparing) << "the stopped one stored no stamp";
  const Status<QString> prepared = pellumar::testing::waitForResult(*preparing);
  EXPECT_TRUE(prepared) << qPrintable(prepared ? QString() : prepared.error());
  EXPECT_FALSE(DownloadedEnginePreparation::start(id, folder, make, stop.get_token())) << "prepared once is enough";
  const auto later = std::dynamic_pointer_cast<ParakeetRecognizerEngine>(makeRecognizer(preset, folder));
  ASSERT_NE(later, nullptr);
  EXPECT_FALSE(later->needsFirstTimePreparation());
}

}  // namespace
}  // namespace pellumar::app::assembled
