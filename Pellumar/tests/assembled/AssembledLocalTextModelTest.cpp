// The local text model in the assembled application, the way a user reaches it: Download and then
// Use on the "Qwen3 1.7B" card of the Models page (a generated tiny Qwen3 model, served by a
// loopback hub and pinned by the test catalogue in place of the published file), and a Polished
// dictation that the model, loaded while the speaker speaks, answers with its random text: the
// guard refuses it, so the dictation keeps the rules' text and its trace says why.
#include <gtest/gtest.h>

#include <atomic>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

using C = VornPolishModelChoice;

// The application's runner, with a count of the prompts it is asked.
class CountingRunner final : public LocalTextModelRunner {
 public:
  explicit CountingRunner(std::shared_ptr<const LocalTextModelRunner> runner) : runner_(std::move(runner)) {}
  LocalIntelligenceAvailability availability() const override { return runner_->availability(); }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override {
    ++prompts;
    return runner_->generate(request, std::move(stop));
  }
  void prewarm() const override { runner_->prewarm(); }

  mutable std::atomic<int> prompts = 0;

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

// The desktop's clock run twenty times slower, for the text models' time limits: the generated
// model answers within the limit a user's desktop gives it, but on a machine the whole suite
// shares it may wait for processors longer than that, and its answer must still be the one judged.
class UnhurriedClock final : public ContinuousClock {
 public:
  static constexpr std::int64_t slowdown = 20;
  std::int64_t nowNanoseconds() const override { return boot_.nowNanoseconds() / slowdown; }
  bool sleepFor(double seconds, std::stop_token cancellation) const override {
    return boot_.sleepFor(seconds * static_cast<double>(slowdown), std::move(cancellation));
  }

 private:
  platform::BootTimeClock boot_;
};

class LocalTextModelTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    generated = home.filePath(QStringLiteral("generated-qwen3.gguf"));
    // Random weights whose greedy answer, held to the formatter's record, closes the record after
    // a couple of letters whatever the dictation: an answer that parses and is no dictation.
    pellumar::testing::TinyQwen3Shape shape;
    shape.seed = 13;
    const auto written = pellumar::testing::writeTinyQwen3Model(generated, shape);
    ASSERT_TRUE(written) << qPrintable(written.error());
    QFile file(generated);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    hub = std::make_unique<pellumar::testing::LoopbackHttpsServer>(file.readAll());
    ASSERT_TRUE(hub->isListening());
    auto set = pellumar::testing::TestCatalogue::servedFormattingModel(C::qwen3_1_7b, generated,
                                                                       QStringLiteral("pellumar-tests/qwen3"));
    ASSERT_TRUE(set);
    textModelCatalogue.formatting[C::qwen3_1_7b] = *set;

    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.textModelClock = [] { return std::make_shared<UnhurriedClock>(); };
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.modelSets = textModelCatalogue.modelSets();
      ModelDownloadTransport transport;
      transport.trustedAuthorities = hub->authorities();
      transport.hub = {QStringLiteral("127.0.0.1"), hub->port()};
      edge.models.downloader = VerifiedModelDownloader(transport);
      // The desktop's own runner: the text-model runtime over the verified installed file, its
      // folder checked against the test catalogue's pinned file before each load.
      edge.makeTextModelRunner = [this](InstalledTextModelFile installedFile) {
        llama = TextModelRuntimeAssembly::installedModelRunner(
            std::move(installedFile), textModelCatalogue.modelSets(), [] { return MemoryMode::fastest; }, 2,
            std::make_shared<platform::BootTimeClock>(),
            std::make_shared<VerifiedModelCatalog::VerificationCache>());
        return llama;
      };
    };
  }

  const PinnedModelSet& set() const { return textModelCatalogue.formatting.at(C::qwen3_1_7b); }

  QString installedPath() const {
    return QDir(set().folder(*modelsFolder())).filePath(set().files.front().name);
  }

  // The generated model put where a finished download leaves it.
  void installModel() {
    ASSERT_TRUE(QDir().mkpath(set().folder(*modelsFolder())));
    ASSERT_TRUE(QFile::copy(generated, installedPath()));
  }

  // The action of the card on the Models page's formatting section, "absent" when it has none.
  QString actionOf(ModelsPageModel& page) const {
    for (const QVariant& group : page.formattingGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == set().id)
          return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  }

  QString generated;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> hub;
  pellumar::testing::TestCatalogue textModelCatalogue;
  std::shared_ptr<VornPolishTextModelRunner> llama;
};

TEST_F(LocalTextModelTest, TheQwenCardDownloadsTheGeneratedModelAndIsMarkedInUse) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(actionOf(*page), QStringLiteral("download")) << "the card offers the pinned file";
  EXPECT_EQ(llama->availability(), LocalIntelligenceAvailability::modelNotReady);

  // Downloaded and verified from the card, then chosen from it.
  pellumar::testing::ServerFaults faults;
  faults.chunkDelayMs = 4;
  hub->setFaults(faults);
  QStringList actions{actionOf(*page)};
  QObject watching;
  QObject::connect(page, &ModelsPageModel::contentChanged, &watching, [&] {
    if (actions.last() != actionOf(*page)) actions.append(actionOf(*page));
  });
  page->choose(set().id);
  ASSERT_TRUE(waitUntil([&] { return actionOf(*page) == QStringLiteral("use"); }, longWaitMs))
      << qPrintable(actions.join(u' ')) << " " << qPrintable(page->errorMessage());
  EXPECT_EQ(actions, (QStringList{"download", "cancel", "use"}));
  EXPECT_EQ(page->errorMessage(), QString());
  EXPECT_EQ(QFileInfo(installedPath()).size(), set().files.front().sizeBytes);
  EXPECT_EQ(llama->availability(), LocalIntelligenceAvailability::available) << "the runner finds the verified file";

  page->choose(set().id);
  ASSERT_TRUE(waitUntil([&] { return actionOf(*page) == QStringLiteral("active"); }, longWaitMs));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*identity), C::qwen3_1_7b);
  FormattingPageModel* formatting = app->settingsWindow()->formattingPage();
  ASSERT_NE(formatting, nullptr);
  formatting->pageShown();
  EXPECT_EQ(formatting->modelSelection(), VornPolishModelChoices::toString(C::qwen3_1_7b));
  EXPECT_TRUE(formatting->modelOptions().contains(VornPolishModelChoices::toString(C::qwen3_1_7b)));
}

// The system model here is the installed text model's formatter, which rewrites the whole text.
TEST_F(LocalTextModelTest, APolishedDictationTriesTheModelAndKeepsTheRulesTextTheGuardStandsFor) {
  ASSERT_NO_FATAL_FAILURE(installModel());
  VornPolishPreferences::save(C::systemModel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_EQ(llama->availability(), LocalIntelligenceAvailability::available);
  EXPECT_FALSE(llama->runtime()->loadedDirectory()) << "nothing loads the model before a dictation needs it";

  pellumar::testing::LogCapture log;
  engineHears(QStringLiteral("um so we should meet at nine tomorrow"));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  // The warm-up loads the model while the speaker still speaks.
  ASSERT_TRUE(waitUntil([&] { return llama->runtime()->loadedDirectory().has_value(); }, longWaitMs));
  EXPECT_EQ(llama->runtime()->verificationCount(), 1) << "the folder is checked before it loads";
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::listening);
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);

  // The rules' text: the filler out, a capital and a full stop.
  const QString rulesText = QStringLiteral("We should meet at nine tomorrow.");
  EXPECT_EQ(app->state().lastTranscript(), rulesText);
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().front().finalTranscript, rulesText);
  // The model answered and the guard refused its answer; the rules' text the engine fell back to
  // passed the pass's own check, so the pass itself refused nothing.
  const QStringList finished = log.captured().filter(QStringLiteral("FormattingFinished"));
  ASSERT_EQ(finished.size(), 1) << qPrintable(log.captured().join(u'\n'));
  EXPECT_TRUE(finished.front().endsWith(QStringLiteral("words=6 modelUsed=0 rejected=0 fallback=unsafeOutput")))
      << qPrintable(finished.front());
}

// A file of the pinned size whose contents are not the model's (here all zeros) is never counted
// installed: the Models card offers the download again, the Formatting menu keeps to the rules, and
// a Polished dictation says it used the rules, and why, once.
TEST_F(LocalTextModelTest, AWrongFileOfThePinnedSizeIsNotActiveAndPolishedSaysItUsedTheRules) {
  ASSERT_TRUE(QDir().mkpath(set().folder(*modelsFolder())));
  {
    QFile wrong(installedPath());
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    ASSERT_TRUE(wrong.resize(set().files.front().sizeBytes));
  }
  VornPolishPreferences::save(C::qwen3_1_7b, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  const QString integrity =
      QStringLiteral("The installed model failed integrity verification. Download it again in Models.");
  // The check reads the file off the main thread; until then and after it the card is no model.
  EXPECT_NE(actionOf(*page), QStringLiteral("active"));
  ASSERT_TRUE(waitUntil([&] { return app->modelManager().formattingUnreadyReason(C::qwen3_1_7b) == integrity; },
                        longWaitMs))
      << qPrintable(app->modelManager().formattingUnreadyReason(C::qwen3_1_7b).value_or(QStringLiteral("ready")));
  EXPECT_NE(actionOf(*page), QStringLiteral("active"));
  EXPECT_NE(actionOf(*page), QStringLiteral("use"));
  EXPECT_FALSE(app->modelManager().isFormattingInstalled(C::qwen3_1_7b));
  FormattingPageModel* formatting = app->settingsWindow()->formattingPage();
  ASSERT_NE(formatting, nullptr);
  formatting->pageShown();
  EXPECT_EQ(formatting->modelSelection(), VornPolishModelChoices::toString(C::rules));
  EXPECT_FALSE(formatting->modelOptions().contains(VornPolishModelChoices::toString(C::qwen3_1_7b)));

  engineHears(QStringLiteral("um so we should meet at nine tomorrow"));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("We should meet at nine tomorrow."));
  const QString said = app->state().phase().message;
  EXPECT_TRUE(said.startsWith(QStringLiteral("Polished formatting used the rules"))) << qPrintable(said);
  EXPECT_TRUE(said.contains(integrity)) << qPrintable(said);
  // Once: the next dictation with the same cause ends as a plain success.
  engineHears(QStringLiteral("and then we go home"));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
}

// A recording transcribed at the Polished level is formatted with the same text model a Polished
// dictation is, on the run's own thread: the generated model is asked for the transcript's text.
TEST_F(LocalTextModelTest, ARecordingTranscribedAtPolishedAsksTheTextModelAsADictationDoes) {
  ASSERT_NO_FATAL_FAILURE(installModel());
  VornPolishPreferences::save(C::systemModel, *identity);
  FileTranscriptionPreferences::saveFormattingMode(TranscriptFormattingMode::smart, *identity);
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  std::shared_ptr<CountingRunner> counted;
  configureEdge = [this, &counted, configure = configureEdge](PellumarApplication::Platform& edge) {
    configure(edge);
    edge.makeTextModelRunner = [&counted, make = std::move(edge.makeTextModelRunner)](InstalledTextModelFile file) {
      counted = std::make_shared<CountingRunner>(make(std::move(file)));
      return counted;
    };
  };
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(counted, nullptr);
  ASSERT_EQ(llama->availability(), LocalIntelligenceAvailability::available);
  engineHears(QStringLiteral("um so we should meet at nine tomorrow"));
  const QString recording = home.filePath(QStringLiteral("Standup.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));

  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  const QString text = QDir(folder).filePath(QStringLiteral("Standup.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !app->fileTranscriptions()->isWorking(); }, longWaitMs));
  EXPECT_GE(counted->prompts, 1) << "the transcript's formatting asked the model";
  // Its random answer is no transcript: the text keeps the form the file formatter's rules give.
  const QString rules = FileTranscriptFormatter(TranscriptFormattingMode::smart, QStringLiteral("en"), nullptr, nullptr,
                                                false)
                            .format(QStringLiteral("um so we should meet at nine tomorrow"));
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), rules + QLatin1Char('\n'));
}

}  // namespace
}  // namespace pellumar::app::assembled
