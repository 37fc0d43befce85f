// The Omnilingual engine in the assembled application, on the real ONNX runner: its graph (a small
// CTC graph written at test time) and character list lie in the models folder, pinned by a test
// catalogue, and a recording dropped on the Transcribe page comes back as the graph's text. Without
// the runner, the engine is listed unavailable and says why.
#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"
#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"
#include "pellumar/testing/fixtures/OnnxFixtureGraphs.h"
#include "screens/transcribepage/TranscribeScreen.h"

namespace pellumar::app::assembled {
namespace {

// A 16 kHz mono 16-bit WAV of a quiet tone: `samples` frames (the fixture graph refuses an odd count).
bool writeTone(const QString& path, int samples) {
  QByteArray data;
  for (int i = 0; i < samples; ++i) {
    const auto value = static_cast<qint16>(3000.0 * std::sin(2.0 * M_PI * 440.0 * i / 16000.0));
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
  }
  QByteArray header;
  const auto put = [&header](quint32 value, int size) {
    for (int i = 0; i < size; ++i) header.append(static_cast<char>(value >> (8 * i)));
  };
  header.append("RIFF");
  put(36 + static_cast<quint32>(data.size()), 4);
  header.append("WAVEfmt ");
  put(16, 4);
  put(1, 2);          // PCM
  put(1, 2);          // one channel
  put(16000, 4);      // frames per second
  put(16000 * 2, 4);  // bytes per second
  put(2, 2);          // bytes per frame
  put(16, 2);         // bits per sample
  header.append("data");
  put(static_cast<quint32>(data.size()), 4);
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}

class OmnilingualOnTheRunnerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    const auto models = modelsFolder();
    ASSERT_TRUE(models);
    folder = QDir(*models).filePath(VerifiedEngineCatalog::omnilingualDirectoryName);
    ASSERT_TRUE(QDir().mkpath(folder));
    auto graphs = pellumar::testing::OnnxFixtureGraphs::make(scratch.path(), 3, 20, {1, 1, 1, 1, 1}, {});
    ASSERT_TRUE(graphs.hasValue()) << qPrintable(graphs.error());
    ASSERT_TRUE(QFile::copy(QDir(scratch.path()).filePath(QStringLiteral("ctc.onnx")),
                            QDir(folder).filePath(VerifiedEngineCatalog::omnilingualModelFilename)));
    // The graph says the frame ids 7 7 0 7 5 of any even-length audio.
    QFile tokens(QDir(folder).filePath(VerifiedEngineCatalog::omnilingualTokensFilename));
    ASSERT_TRUE(tokens.open(QIODevice::WriteOnly));
    tokens.write("<blk> 0\n<s> 1\n</s> 2\n<unk> 3\na 4\no 5\n| 6\nl 7\n  8\ne 9\n");
    tokens.close();
    auto set = pellumar::testing::TestCatalogue::pinnedSet(id, folder);
    ASSERT_TRUE(set);
    pinned = *set;
    const LanguageProfile profile = LanguagePreferences::load(*identity);
    SelectedEnginePreferences::save(id, profile, *identity);
  }

  // The application's own engine set-up, over the test's pinned set and the runner at `runner`.
  void useRunner(Expected<platform::OnnxRunnerLocation, platform::OnnxError> runner) {
    configureEdge = [this, runner](PellumarApplication::Platform& edge) {
      auto& engines = edge.engines;
      engines.modelsDirectory = [] { return modelsFolder(); };
      // No Whisper model: the engines are those the models folder holds.
      engines.assembleRegistry = &SpeechEngineHost::installedEngines;
      engines.makeOnnx = [set = pinned, runner, verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                             const QString& engineID, const QString& modelsDirectory) {
        if (engineID != set.id) return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
        return EngineRegistryAssembly::onnxEngine(set, modelsDirectory, runner, verifications);
      };
    };
  }

  // The registry's engine of this id, once the set-up has built it.
  EngineRegistry::Engine registeredEngine() const {
    const auto& registry = app->engineHost().registry();
    if (!registry || app->engineHost().isConfiguring()) return nullptr;
    for (const auto& engine : registry->engines()) {
      if (engine->descriptor().id == id) return engine;
    }
    return nullptr;
  }

  const QString id = EngineIdentifiers::omnilingualASR;
  QTemporaryDir scratch;
  QString folder;
  PinnedModelSet pinned;
};

TEST_F(OmnilingualOnTheRunnerTest, ADroppedRecordingIsTranscribedByTheGraphOnTheRunner) {
  auto runner = platform::locateOnnxRunner();
  ASSERT_TRUE(runner.hasValue()) << qPrintable(runner.error().description()) << " (scripts/setup installs it)";
  useRunner(runner);
  const QString output = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(output), *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitUntil([&] { return registeredEngine() != nullptr; }, longWaitMs));
  const auto engine = registeredEngine();
  EXPECT_NE(std::dynamic_pointer_cast<OmnilingualASREngine>(engine), nullptr) << "the real engine, not a stand-in";
  EXPECT_TRUE(engine->isAvailable());

  TranscribeScreen* transcribe = app->transcribePage();
  ASSERT_NE(transcribe, nullptr);
  transcribe->pageShown();
  const QString dropped = home.filePath(QStringLiteral("Dropped.wav"));
  ASSERT_TRUE(writeTone(dropped, 16'000));
  transcribe->enqueue({QUrl::fromLocalFile(dropped)});
  const auto& files = *app->fileTranscriptions();
  const QString text = QDir(output).filePath(QStringLiteral("Dropped.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !files.isWorking(); }, longWaitMs))
      << qPrintable(transcribe->errorMessage());
  ASSERT_FALSE(files.history().empty());
  const FileTranscript& transcript = files.history().front().transcript;
  EXPECT_EQ(transcript.modelID, id);
  EXPECT_EQ(transcript.rawText, QStringLiteral("llo")) << "the graph's frames, collapsed";
  EXPECT_FALSE(transcribe->transcript().value(QStringLiteral("text")).toString().isEmpty());
}

TEST_F(OmnilingualOnTheRunnerTest, WithoutTheRunnerTheEngineIsListedUnavailableWithTheReason) {
  const platform::OnnxError missing{
      platform::OnnxError::Kind::unavailable,
      QStringLiteral("ONNX Runtime is not available on this system: Node.js was not found (install nodejs).")};
  useRunner(unexpected(missing));
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitUntil([&] { return registeredEngine() != nullptr; }, longWaitMs));
  const auto engine = registeredEngine();
  EXPECT_FALSE(engine->isAvailable());
  const auto listed = std::dynamic_pointer_cast<UnavailableSpeechEngine>(engine);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->reason(), std::optional<QString>(missing.message));
  const auto prepared = pellumar::testing::waitForResult(engine->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error().localizedDescription(), missing.message);
}

// The ONNX speech engines on the Models page: with the ONNX runner on this computer, those whose
// sets are published run here (their download is offered); without the runner, or for a set
// with no published files, neither is counted.
struct OnnxRunsHereCase {
  const char* name;
  bool runner;
  bool published;
  bool runsHere;
};

class OnnxEnginesOnTheModelsPageTest : public AssembledApplicationTest,
                                       public ::testing::WithParamInterface<OnnxRunsHereCase> {};

// The built-in set of `id`, with a pinned revision and digests, or left without published files.
PinnedModelSet setOf(const QString& id, bool published) {
  auto set = PinnedModelSets::engineSet(id);
  EXPECT_TRUE(set) << qPrintable(id);
  if (!set) return {};
  if (!published) {
    set->repository = notYetPinned;
    return *set;
  }
  set->repository = QStringLiteral("pellumar-tests/") + id;
  set->revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
  for (auto& file : set->files) {
    file.sha256 = QString(64, u'c');
    file.sizeBytes = std::max<qint64>(file.sizeBytes, 1);
  }
  EXPECT_TRUE(set->isPinned());
  return *set;
}

TEST_P(OnnxEnginesOnTheModelsPageTest, RunHereOnlyWithTheRunnerAndPublishedFiles) {
  const OnnxRunsHereCase c = GetParam();
  const QStringList onnxEngines{EngineIdentifiers::cohereTranscribe, EngineIdentifiers::omnilingualASR};
  configureEdge = [c, onnxEngines](PellumarApplication::Platform& edge) {
    auto sets = PinnedModelSets::Catalogue::builtIn();
    for (const QString& id : onnxEngines) sets.engines[id] = setOf(id, c.published);
    edge.models.modelSets = sets;
    // Where a runner would be: nothing starts it until an engine or tagger loads.
    if (c.runner) edge.onnxRunner = platform::OnnxRunnerLocation{"/nonexistent/node", "/nonexistent/runner.mjs", "/nonexistent"};
  };
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto& runners = app->modelManager().localRunners();
  for (const QString& id : onnxEngines) EXPECT_EQ(runners.contains(id), c.runsHere) << qPrintable(id);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnnxEnginesOnTheModelsPageTest,
                         ::testing::Values(OnnxRunsHereCase{"RunnerAndPublishedFiles", true, true, true},
                                           OnnxRunsHereCase{"NoRunner", false, true, false},
                                           OnnxRunsHereCase{"RunnerButNoPublishedFiles", true, false, false}),
                         [](const ::testing::TestParamInfo<OnnxRunsHereCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app::assembled
