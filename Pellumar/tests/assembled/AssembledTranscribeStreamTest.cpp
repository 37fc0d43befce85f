// The transcribe.cpp engine in the assembled application, the way a user reaches it: Download on the
// unified model's row of the Models page (a generated one-duration model, served by a loopback hub
// and pinned by a test catalogue), then a dictation spoken into a sound server of the test's own,
// whose live preview is fed by the engine's live stream while the speech plays.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <mutex>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/LiveStreamingEngine.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/live/StableTranscriptComposer.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

// Every update the engine's live streams answered, in order, as the application received them.
struct StreamLog {
  std::mutex mutex;
  std::vector<LiveStreamUpdate> updates;
  int opened = 0;

  void add(const LiveStreamUpdate& update) {
    std::lock_guard lock(mutex);
    updates.push_back(update);
  }
  std::vector<LiveStreamUpdate> all() {
    std::lock_guard lock(mutex);
    return updates;
  }
};

// The engine's stream, with each answer written down on its way to the application.
class LoggedStream final : public LiveTranscriptionStream {
 public:
  LoggedStream(std::shared_ptr<LiveTranscriptionStream> inner, std::shared_ptr<StreamLog> log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> feed(std::vector<float> samples) override {
    return logged(inner_->feed(std::move(samples)));
  }
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> finish() override { return logged(inner_->finish()); }
  QFuture<void> cancel() override { return inner_->cancel(); }

 private:
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> logged(QFuture<Expected<LiveStreamUpdate, EngineFailure>> answer) {
    return answer.then(QtFuture::Launch::Sync, [log = log_](Expected<LiveStreamUpdate, EngineFailure> update) {
      if (update) log->add(*update);
      return update;
    });
  }
  std::shared_ptr<LiveTranscriptionStream> inner_;
  std::shared_ptr<StreamLog> log_;
};

// The product's engine behind the interfaces the application uses, with its streams logged.
class LoggedStreamEngine final : public SpeechEngine, public PCMPreviewEngine, public LiveStreamingEngine {
 public:
  LoggedStreamEngine(std::shared_ptr<TranscribeCppEngine> inner, std::shared_ptr<StreamLog> log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  EngineDescriptor descriptor() const override { return inner_->descriptor(); }
  ModelLanguageCapability languageCapability() const override { return inner_->languageCapability(); }
  bool transformsSpokenLanguage() const override { return inner_->transformsSpokenLanguage(); }
  bool detectsLanguageAutomatically() const override { return inner_->detectsLanguageAutomatically(); }
  bool isAvailable() const override { return inner_->isAvailable(); }
  bool isAvailable(const LanguageProfile& profile) const override { return inner_->isAvailable(profile); }
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override {
    return inner_->prepare(std::move(cancellation));
  }
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                   const std::optional<QString>& initialPrompt,
                                                                   std::stop_token cancellation) override {
    return inner_->transcribe(audioURL, profile, initialPrompt, std::move(cancellation));
  }
  QFuture<void> release() override { return inner_->release(); }
  QFuture<Expected<TranscriptionResult, EngineFailure>> enqueuePreview(std::vector<float> samples,
                                                                      const LanguageProfile& profile,
                                                                      std::stop_token cancellation) override {
    return inner_->enqueuePreview(std::move(samples), profile, std::move(cancellation));
  }
  QFuture<Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>> beginLiveStream(
      const LanguageProfile& profile) override {
    using Opened = Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>;
    return inner_->beginLiveStream(profile).then(QtFuture::Launch::Sync, [log = log_](Opened opened) -> Opened {
      if (!opened) return opened;
      {
        std::lock_guard lock(log->mutex);
        ++log->opened;
      }
      return Opened(std::make_shared<LoggedStream>(*opened, log));
    });
  }

 private:
  std::shared_ptr<TranscribeCppEngine> inner_;
  std::shared_ptr<StreamLog> log_;
};

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("TranscribeStreamOnASoundServerTest.*");

class TranscribeStreamOnASoundServerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
    const auto& preset = TranscribeCppConfiguration::parakeetUnified();
    const QString generated = home.filePath(QStringLiteral("generated-") + preset.modelFilename);
    // The unified model is an RNN-T model: one duration class, as no published file of it runs here.
    pellumar::testing::TinyParakeetShape shape;
    shape.oneDuration = true;
    ASSERT_TRUE(pellumar::testing::writeTinyParakeetModel(generated, shape));
    QFile file(generated);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    hub = std::make_unique<pellumar::testing::LoopbackHttpsServer>(file.readAll());
    ASSERT_TRUE(hub->isListening());
    auto entry = pellumar::testing::TestCatalogue::servedEngine(
        id, generated, hub->url(QStringLiteral("/pellumar-tests/unified")), preset.modelFilename);
    ASSERT_TRUE(entry);
    engineCatalogue.engines.push_back(*entry);

    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.error());
    auto connected = connectPulseAudioCapture();
    ASSERT_TRUE(connected) << qPrintable(connected.error().message);
    sound = std::move(*connected);
    identity->setBool(LiveDictationPreferences::previewKey, true);

    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.recorder = std::make_unique<ThreadedDictationRecorder>(*sound.capture, *sound.catalog);
      auto& engines = edge.engines;
      engines.modelsDirectory = [] { return modelsFolder(); };
      // No Whisper model: the engines are those the models folder holds.
      engines.assembleRegistry = &SpeechEngineHost::installedEngines;
      engines.makeTranscribe = [log = log, lookup = engineCatalogue.engineLookup(),
                                verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                                   const TranscribeCppConfiguration& preset, const QString& path) -> EngineRegistry::Engine {
        TranscribeCppEngine::Dependencies dependencies;
        dependencies.library = &nativeTranscribeLibrary();
        dependencies.catalogue = lookup;
        dependencies.verifications = verifications;
        dependencies.mediaReader = platform::systemMediaReader();
        return std::make_shared<LoggedStreamEngine>(
            std::make_shared<TranscribeCppEngine>(preset, path, std::move(dependencies)), log);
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
    if (page.activeRow().toMap().value(QStringLiteral("id")).toString() == id) return QStringLiteral("active");
    for (const QVariant& group : page.voiceGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  }

  bool registryHoldsTheEngine() const {
    const auto& registry = app->engineHost().registry();
    if (!registry || app->engineHost().isConfiguring()) return false;
    for (const auto& engine : registry->engines()) {
      if (engine->descriptor().id == id && engine->isAvailable()) return true;
    }
    return false;
  }

  // Whether the stream's tail was revised: a tail that what the stream said next does not continue.
  static bool aTailWasRevised(const std::vector<LiveStreamUpdate>& updates) {
    QString committed;
    for (std::size_t i = 0; i + 1 < updates.size(); ++i) {
      committed = StableTranscriptComposer::appending(updates[i].newWords, committed);
      if (updates[i].tentative.isEmpty()) continue;
      const QString shown = StableTranscriptComposer::appending(updates[i].tentative, committed);
      const QString next = StableTranscriptComposer::appending(
          updates[i + 1].tentative, StableTranscriptComposer::appending(updates[i + 1].newWords, committed));
      if (!next.startsWith(shown)) return true;
    }
    return false;
  }

  const QString id = EngineIdentifiers::parakeetUnified;
  std::shared_ptr<StreamLog> log = std::make_shared<StreamLog>();
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> hub;
  pellumar::testing::TestCatalogue engineCatalogue;
  pellumar::testing::PrivatePulseServer pulse;
  PulseAudioCaptureServices sound;
};

TEST_F(TranscribeStreamOnASoundServerTest, TheLivePreviewKeepsItsStableWordsAndRevisesOnlyItsTail) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(actionOf(*page), QStringLiteral("download")) << "the row offers the pinned file";
  page->choose(id);
  ASSERT_TRUE(waitUntil([&] { return actionOf(*page) == QStringLiteral("active"); }, longWaitMs))
      << qPrintable(page->errorMessage());
  ASSERT_TRUE(waitUntil([&] { return registryHoldsTheEngine(); }, longWaitMs)) << "the engines are rebuilt around the file";

  // A dictation spoken into the sound server; every preview shown while it listens is kept.
  QStringList previews;
  QObject watching;
  QObject::connect(&app->state(), &AppState::liveTranscriptPreviewChanged, &watching, [&](const QString& text) {
    if (!text.isEmpty() && app->state().phase().kind == DictationPhase::Kind::listening) previews.append(text);
  });
  ASSERT_NO_FATAL_FAILURE(startDictation());
  QProcess player;
  int plays = 0;
  // Played until the stream has committed words and revised its tail at least once, and twice at
  // least, so that the stream hears more than one second of speech; and until two previews have
  // been shown, which the checks below compare. The stream's first updates can come before the
  // recorder has heard speech, and none of those is shown: on a slow machine the conditions on
  // the stream alone can hold before the second preview.
  const bool streamed = waitUntil(
      [&] {
        if (player.state() == QProcess::NotRunning) {
          ++plays;
          player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("test"), SpeechFixtures::shared().speechWav16k});
        }
        const auto updates = log->all();
        const bool committed = std::any_of(updates.begin(), updates.end(),
                                           [](const LiveStreamUpdate& update) { return !update.newWords.isEmpty(); });
        return plays >= 2 && committed && aTailWasRevised(updates) && previews.size() >= 2;
      },
      longWaitMs);
  player.waitForFinished(longWaitMs);
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_TRUE(streamed) << "the stream committed no words, never revised its tail, or fewer than two previews were shown";
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().front().modelID, id) << "the dictation was decoded by the unified preset";

  // What the user saw keeps its stable words: each preview is the words committed so far followed
  // by the tail of the update that made it, and every later preview starts with those committed
  // words. The tail alone may change.
  EXPECT_EQ(log->opened, 1);
  ASSERT_FALSE(previews.isEmpty()) << "no words were previewed while speaking";
  const auto updates = log->all();
  std::size_t producer = 0;
  QString stableShown;
  int checked = 0;
  for (const QString& shown : previews) {
    EXPECT_TRUE(shown.startsWith(stableShown)) << qPrintable(shown) << " revised " << qPrintable(stableShown);
    // The update behind this preview: the next one whose tail ends it.
    while (producer < updates.size() && !shown.endsWith(updates[producer].tentative)) ++producer;
    if (producer == updates.size()) break;
    const QString& tail = updates[producer].tentative;
    stableShown = shown.left(shown.size() - tail.size()).trimmed();
    ++checked;
    ++producer;
  }
  EXPECT_GT(checked, 1) << "the previews were not the stream's";
}

}  // namespace
}  // namespace pellumar::app::assembled
