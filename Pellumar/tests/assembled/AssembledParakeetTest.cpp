// The Parakeet engine in the assembled application, the way a user reaches it: Download on its row
// of the Models page (the generated model, served by a loopback hub and pinned by a test catalogue),
// then a dictation spoken into a sound server of the test's own, whose live preview shows the
// engine's words while the speech plays, and a recording dropped on the Transcribe page.
#include <gtest/gtest.h>

#include <QProcess>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/transcribepage/TranscribeScreen.h"

namespace pellumar::app::assembled {
namespace {

// A single model file ties the pieces together: its bytes are what the loopback server sends, and
// its catalogue entry is what the Models page offers and the engine maker looks up. The fixture
// prepares server, entry and sound connection first, then leaves a set-up function in
// configureEdge that hands them to the application. The one case runs its stages in a fixed order,
// since the dictation and the dropped file both need the engine that the download stage puts into
// use.
PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("ParakeetOnASoundServerTest.*");

class ParakeetOnASoundServerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
    // The generated file gets a prefixed name in the home folder, so it does not pass for an
    // installed model: the case must start from a row that still offers the download.
    const auto& preset = ParakeetTDTConfiguration::v3();
    const QString generated = home.filePath(QStringLiteral("generated-") + preset.modelFilename);
    ASSERT_TRUE(pellumar::testing::writeTinyParakeetModel(generated));
    QFile file(generated);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    hub = std::make_unique<pellumar::testing::LoopbackHttpsServer>(file.readAll());
    ASSERT_TRUE(hub->isListening());
    // The entry is made from the generated file but carries the preset's own filename, the name
    // under which the case later finds the download in the models folder.
    auto entry = pellumar::testing::TestCatalogue::servedEngine(
        id, generated, hub->url(QStringLiteral("/pellumar-tests/parakeet")), preset.modelFilename);
    ASSERT_TRUE(entry);
    engineCatalogue.engines.push_back(*entry);

    // The server has to run before the capture services connect to it.
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.error());
    auto connected = connectPulseAudioCapture();
    ASSERT_TRUE(connected) << qPrintable(connected.error().message);
    sound = std::move(*connected);
    // Set before launch because the case waits for preview text and would otherwise run to its
    // time limit.
    identity->setBool(LiveDictationPreferences::previewKey, true);

    // The function captures the fixture and reads the catalogue, sound services and server port
    // when it runs, so all of them must be filled in by then.
    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.recorder = std::make_unique<ThreadedDictationRecorder>(*sound.capture, *sound.catalog);
      auto& engines = edge.engines;
      engines.modelsDirectory = [] { return modelsFolder(); };
      // No Whisper model: the engines are those the models folder holds.
      engines.assembleRegistry = &SpeechEngineHost::installedEngines;
      // The verification cache is created once, with the maker, so each engine built by it shares
      // the same cache, including those made when the registry is rebuilt after the download.
      engines.makeParakeet = [lookup = engineCatalogue.engineLookup(),
                              verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                                 const ParakeetTDTConfiguration& preset, const QString& path) -> EngineRegistry::Engine {
        ParakeetTDTEngine::Dependencies dependencies;
        dependencies.library = &nativeParakeetLibrary();
        dependencies.catalogue = lookup;
        dependencies.verifications = verifications;
        dependencies.mediaReader = platform::systemMediaReader();
        dependencies.selectAlternative = &VocabularyAlternativeSelection::select;
        return std::make_shared<ParakeetTDTEngine>(preset, path, std::move(dependencies));
      };
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.catalogue = ModelManagerViewModel::Catalogue{VerifiedModelCatalog::allModels(), engineCatalogue.engineList()};
      edge.models.localRunners = {id};
      ModelDownloadTransport transport;
      transport.trustedAuthorities = hub->authorities();
      transport.hub = {QStringLiteral("127.0.0.1"), hub->port()};
      edge.models.downloader = VerifiedModelDownloader(transport);
    };
  }

  // The action of the engine's row on the Models page: "active" once it is the one in use.
  QString actionOf(ModelsPageModel& page) const {
    // The active row is checked before the groups, so an engine in use reports "active" whatever
    // its group row says; an id found in neither place gives "absent".
    if (page.activeRow().toMap().value(QStringLiteral("id")).toString() == id) return QStringLiteral("active");
    for (const QVariant& group : page.voiceGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  }

  // False while there is no registry or the host is still configuring, and also for an engine that
  // is listed but not available.
  bool registryHoldsTheEngine() const {
    const auto& registry = app->engineHost().registry();
    if (!registry || app->engineHost().isConfiguring()) return false;
    for (const auto& engine : registry->engines()) {
      if (engine->descriptor().id == id && engine->isAvailable()) return true;
    }
    return false;
  }

  const QString id = EngineIdentifiers::parakeetTDTv3;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> hub;
  pellumar::testing::TestCatalogue engineCatalogue;
  pellumar::testing::PrivatePulseServer pulse;
  // Declared after the server and so destroyed before it: the capture services go while the server
  // they are connected to still exists.
  PulseAudioCaptureServices sound;
};

TEST_F(ParakeetOnASoundServerTest, TheDownloadedParakeetModelDecodesTheDictationItsPreviewAndADroppedFile) {
  const QString output = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(output), *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(actionOf(*page), QStringLiteral("download")) << "the row offers the pinned file";

  // Downloaded, verified and chosen from its row.
  pellumar::testing::ServerFaults faults;
  // Slows the transfer so that the passing "cancel" action lasts long enough to be seen.
  faults.chunkDelayMs = 4;
  hub->setFaults(faults);
  // Repeats are collapsed: download, download, cancel, cancel, active is kept as download, cancel,
  // active.
  QStringList actions{actionOf(*page)};
  QObject watching;
  QObject::connect(page, &ModelsPageModel::contentChanged, &watching, [&] {
    if (actions.last() != actionOf(*page)) actions.append(actionOf(*page));
  });
  page->choose(id);
  ASSERT_TRUE(waitUntil([&] { return actionOf(*page) == QStringLiteral("active"); }, longWaitMs))
      << qPrintable(actions.join(u' ')) << " " << qPrintable(page->errorMessage());
  // Just the first two actions are pinned; steps between "cancel" and "active" may vary.
  EXPECT_EQ(actions.mid(0, 2), (QStringList{"download", "cancel"}));
  EXPECT_EQ(page->errorMessage(), QString());
  // A missing file has size 0 and an entry without a size gives -1, so two absences cannot compare
  // equal.
  EXPECT_EQ(QFileInfo(QDir(*modelsFolder()).filePath(ParakeetTDTConfiguration::v3().modelFilename)).size(),
            engineCatalogue.engines.front().fileSizeBytes.value_or(-1));
  ASSERT_TRUE(waitUntil([&] { return registryHoldsTheEngine(); }, longWaitMs)) << "the engines are rebuilt around the file";

  // A dictation spoken into the sound server: the preview shows words while the speech plays.
  QStringList previews;
  // Text counts only if it arrives during the listening phase, so words decoded after the
  // recording ends cannot pass for a live preview.
  QObject::connect(&app->state(), &AppState::liveTranscriptPreviewChanged, &watching, [&](const QString& text) {
    if (!text.isEmpty() && app->state().phase().kind == DictationPhase::Kind::listening) previews.append(text);
  });
  ASSERT_NO_FATAL_FAILURE(startDictation());
  QProcess player;
  // An idle sink's monitor delivers nothing for a moment after the recording connects: the
  // sentence is played again until the preview has shown words.
  const bool previewed = waitUntil(
      [&] {
        // The condition also drives playback: each poll that finds the player stopped starts it
        // again.
        if (player.state() == QProcess::NotRunning) {
          player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("test"), SpeechFixtures::shared().speechWav16k});
        }
        return !previews.isEmpty();
      },
      longWaitMs);
  // Lets the last playback end before the dictation is finished, so the sentence is not cut off;
  // the preview is checked after that, so a missing one still leaves the dictation properly
  // closed.
  player.waitForFinished(longWaitMs);
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_TRUE(previewed) << "no words were previewed while speaking";
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_FALSE(app->state().lastTranscript().trimmed().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().front().modelID, id) << "the dictation was decoded by the Parakeet preset";

  // A recording dropped on the Transcribe page.
  TranscribeScreen* transcribe = app->transcribePage();
  ASSERT_NE(transcribe, nullptr);
  transcribe->pageShown();
  const QString dropped = home.filePath(QStringLiteral("Dropped.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, dropped));
  transcribe->enqueue({QUrl::fromLocalFile(dropped)});
  const auto& files = *app->fileTranscriptions();
  // The file's existence alone is not enough, as it may appear while the work is still going on;
  // the history is read once both conditions hold.
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(QDir(output).filePath(QStringLiteral("Dropped.txt"))) && !files.isWorking(); },
                        longWaitMs))
      << qPrintable(transcribe->errorMessage());
  ASSERT_FALSE(files.history().empty());
  EXPECT_EQ(files.history().front().transcript.modelID, id);
  EXPECT_FALSE(transcribe->transcript().value(QStringLiteral("text")).toString().trimmed().isEmpty());
}

}  // namespace
}  // namespace pellumar::app::assembled
