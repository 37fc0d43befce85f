// Polish ahead in the assembled application: a Polished dictation of a few minutes on the Parakeet
// TDT engine, which the application runs long, cut at the speaker's pauses into windows. The
// generated text model polishes each finished window while the user still speaks, and at the stop
// the dictation's formatting takes those pieces from the dictation's polish cache: the model is
// asked only for the tail. The engine is the product's own Parakeet engine over a scripted library
// that answers each window with a sentence, since the generated Parakeet model writes no sentence
// ends to cut pieces at. The generated text model's answers are random, so each piece's polish is
// the rules' text the formatter falls back to: what is shown is where the polish comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "AssembledApplicationFixture.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar::app::assembled {
namespace polishahead {

using C = VornPolishModelChoice;
using Function = pellumar::testing::ScriptedParakeetLibrary::Function;
using Answer = pellumar::testing::ScriptedParakeetLibrary::Answer;

// The installed runner, keeping every prompt it was given and counting the answers it finished.
class WatchedRunner final : public LocalTextModelRunner {
 public:
  explicit WatchedRunner(std::shared_ptr<const LocalTextModelRunner> runner) : runner_(std::move(runner)) {}

  LocalIntelligenceAvailability availability() const override { return runner_->availability(); }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override {
    {
      std::lock_guard lock(mutex_);
      prompts_.append(request.prompt);
    }
    auto answer = runner_->generate(request, std::move(stop));
    std::lock_guard lock(mutex_);
    ++answered_;
    return answer;
  }
  void prewarm() const override { runner_->prewarm(); }

  QStringList prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
  }
  int answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
  mutable std::mutex mutex_;
  mutable QStringList prompts_;
  mutable int answered_ = 0;
};

// A window's sentence: long enough to be a piece of its own, with a topic that names it.
QString windowSentence(const QString& topic) {
  return QStringLiteral("this morning we talked for a long time about the %1 and everybody in the room had something "
                        "useful to say about what we should do next week.")
      .arg(topic);
}

// The library's answer for one window: its text, with no words.
QByteArray decoded(const QString& text) {
  return "[{\"text\":\"" + text.toUtf8() + "\",\"words\":[]}]";
}

// Syllable-like sound for `seconds`: loud and quiet stretches of 0.2 s that never make a pause and
// never hold one level long enough to pass for a steady hum.
std::vector<float> syllables(double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double amplitude = (i / 3200) % 2 == 0 ? 0.45 : 0.04;
    samples[i] = static_cast<float>(amplitude * std::sin(static_cast<double>(i) * 0.05));
  }
  return samples;
}

std::vector<float> silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * 16000)); }

class PolishAheadTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    generated = home.filePath(QStringLiteral("generated-qwen3.gguf"));
    const auto written = pellumar::testing::writeTinyQwen3Model(generated);
    ASSERT_TRUE(written) << qPrintable(written.error());
    auto set = pellumar::testing::TestCatalogue::servedFormattingModel(C::qwen3_1_7b, generated,
                                                                       QStringLiteral("pellumar-tests/qwen3"));
    ASSERT_TRUE(set);
    textModelCatalogue.formatting[C::qwen3_1_7b] = *set;
    ASSERT_NO_FATAL_FAILURE(installParakeetFile());

    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.modelSets = textModelCatalogue.modelSets();
      edge.makeTextModelRunner = [this](InstalledTextModelFile installedFile) -> std::shared_ptr<const LocalTextModelRunner> {
        runner = std::make_shared<WatchedRunner>(TextModelRuntimeAssembly::installedModelRunner(
            std::move(installedFile), textModelCatalogue.modelSets(), [] { return MemoryMode::fastest; }, 2,
            std::make_shared<platform::BootTimeClock>(),
            std::make_shared<VerifiedModelCatalog::VerificationCache>()));
        return runner;
      };
      // The one engine is the Parakeet TDT preset, the product's engine over the scripted library.
      edge.engines.assembleRegistry = [this](const std::shared_ptr<WhisperSpeechEngine>&,
                                             const EngineRegistryAssembly::Inputs&) -> std::optional<EngineRegistry> {
        return EngineRegistry(std::vector<EngineRegistry::Engine>{parakeetEngine()}, QStringList{preset.engineID});
      };
    };
  }

  // The preset's file where the engine looks, pinned by its true size and digest; the scripted
  // library never reads it, only the engine's checks do.
  void installParakeetFile() {
    parakeetPath = home.filePath(preset.modelFilename);
    QFile file(parakeetPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("lmgg") + QByteArray(4096, '\x2a'));
    file.close();
    pinned.descriptor.id = preset.engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = VerifiedModelCatalog::sha256Hex(parakeetPath).valueOr(QString());
    pinned.fileSizeBytes = QFile(parakeetPath).size();
  }

  EngineRegistry::Engine parakeetEngine() {
    ParakeetTDTEngine::Dependencies dependencies;
    dependencies.library = &pellumar::testing::ScriptedParakeetLibrary::table();
    dependencies.catalogue = [entry = pinned](const QString& id) -> std::optional<VerifiedEngine> {
      if (entry.descriptor.id == id) return entry;
      return std::nullopt;
    };
    dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
    dependencies.mediaReader = platform::systemMediaReader();
    dependencies.selectAlternative = [](const QString& raw, std::span<const TranscriptWord>,
                                        std::span<const TranscriptAlternative>, const QStringList&) { return raw; };
    return std::make_shared<ParakeetTDTEngine>(preset, parakeetPath, std::move(dependencies));
  }

  // The generated text model where a finished download leaves it.
  void installTextModel() {
    const PinnedModelSet& set = textModelCatalogue.formatting.at(C::qwen3_1_7b);
    ASSERT_TRUE(QDir().mkpath(set.folder(*modelsFolder())));
    ASSERT_TRUE(QFile::copy(generated, QDir(set.folder(*modelsFolder())).filePath(set.files.front().name)));
  }

  // A long dictation of one window of a minute per topic, each ended by a pause, then a few seconds
  // of tail; returns once every window was decoded and polished, while the user still speaks.
  void speakWindowsAndWaitForTheirPolish(const QStringList& topics) {
    for (const QString& topic : topics)
      library.queue(Function::transcribePcmBatchJsonLang, Answer::json(decoded(windowSentence(topic))));
    library.queue(Function::transcribePcmBatchJsonLang, Answer::json(decoded(QStringLiteral("and then we all went home"))));
    ASSERT_NO_FATAL_FAILURE(startDictation());
    ASSERT_NE(app->controller().activeDictationBehavior().polishCache, nullptr)
        << "the dictation runs long on the Parakeet engine";
    for (int window = 0; window < topics.size(); ++window) {
      speak(syllables(61));
      speak(silence(1));
    }
    speak(syllables(3));
    ASSERT_TRUE(waitUntil([&] { return decodes() == topics.size() && runner->answered() == topics.size(); }, 300'000))
        << "decoded " << decodes() << ", polished " << runner->answered() << ": "
        << qPrintable(runner->prompts().join(QStringLiteral("\n--\n")));
  }

  // The windows the library has decoded so far, with or without a language.
  int decodes() const {
    return library.count(Function::transcribePcmBatchJsonLang) + library.count(Function::transcribePcmBatchJson);
  }

  const ParakeetTDTConfiguration& preset = ParakeetTDTConfiguration::v3();
  pellumar::testing::ScriptedParakeetLibrary library;
  QString parakeetPath;
  VerifiedEngine pinned;
  QString generated;
  pellumar::testing::TestCatalogue textModelCatalogue;
  std::shared_ptr<WatchedRunner> runner;
};

TEST_F(PolishAheadTest, WindowsCutAtPausesArePolishedWhileRecordingAndTheStopAsksTheModelOnlyForTheTail) {
  ASSERT_NO_FATAL_FAILURE(installTextModel());
  VornPolishPreferences::save(C::systemModel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(runner, nullptr);
  ASSERT_EQ(runner->availability(), LocalIntelligenceAvailability::available);

  const QStringList topics{QStringLiteral("garden"), QStringLiteral("budget"), QStringLiteral("holiday")};
  ASSERT_NO_FATAL_FAILURE(speakWindowsAndWaitForTheirPolish(topics));
  const std::shared_ptr<PolishCache> cache = app->controller().activeDictationBehavior().polishCache;
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::listening) << "all of it while the user still speaks";
  const QStringList ahead = runner->prompts();
  ASSERT_EQ(ahead.size(), topics.size()) << "each window once: " << qPrintable(ahead.join(QStringLiteral("\n--\n")));
  for (int window = 0; window < topics.size(); ++window) EXPECT_TRUE(ahead[window].contains(topics[window])) << qPrintable(ahead[window]);

  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_EQ(decodes(), topics.size() + 1) << "the stop decodes the tail alone";
  EXPECT_EQ(library.unscriptedCalls(), 1) << "only the engine's warm-up goes unanswered";

  const QStringList atTheStop = runner->prompts().mid(ahead.size());
  ASSERT_EQ(atTheStop.size(), 1) << "only the tail reaches the model at the stop: "
                                 << qPrintable(atTheStop.join(QStringLiteral("\n--\n")));
  EXPECT_TRUE(atTheStop.front().contains(QLatin1String("went home"))) << qPrintable(atTheStop.front());
  for (const QString& topic : topics) EXPECT_FALSE(atTheStop.front().contains(topic)) << qPrintable(atTheStop.front());
  EXPECT_EQ(pellumar::testing::waitForResult(cache->hits()), topics.size());

  // The inserted text is the polished pieces in order, then the tail's polish.
  QStringList polished;
  for (const QString& topic : topics) {
    QString key = windowSentence(topic);
    key[0] = key[0].toUpper();
    const auto entry = pellumar::testing::waitForResult(cache->entry(key));
    ASSERT_TRUE(entry.has_value()) << "no polished piece for " << qPrintable(key);
    polished.append(entry->text);
  }
  const QString inserted = app->state().lastTranscript();
  ASSERT_TRUE(inserted.startsWith(polished.join(u' ') + u' ')) << qPrintable(inserted) << "\n"
                                                                << qPrintable(polished.join(u' '));
  const QString tail = inserted.mid(polished.join(u' ').size() + 1);
  EXPECT_TRUE(tail.contains(QLatin1String("went home"))) << qPrintable(tail);
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().front().finalTranscript, inserted);
  EXPECT_EQ(records().front().modelID, preset.engineID);
}


// The user's correction rules apply to a window before it is polished ahead, as they do at the
// stop: with a rule that changes every window, the cache still serves the stop, which asks the
// model only for the tail.
TEST_F(PolishAheadTest, AWindowIsPolishedAheadWithTheUsersCorrectionRulesApplied) {
  ASSERT_NO_FATAL_FAILURE(installTextModel());
  VornPolishPreferences::save(C::systemModel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(runner, nullptr);
  ASSERT_TRUE(addManualCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));

  const QStringList topics{QStringLiteral("kubernetis garden"), QStringLiteral("kubernetis budget")};
  ASSERT_NO_FATAL_FAILURE(speakWindowsAndWaitForTheirPolish(topics));
  const std::shared_ptr<PolishCache> cache = app->controller().activeDictationBehavior().polishCache;
  const QStringList ahead = runner->prompts();
  ASSERT_EQ(ahead.size(), topics.size());
  for (const QString& prompt : ahead) {
    EXPECT_TRUE(prompt.contains(QLatin1String("Kubernetes"))) << qPrintable(prompt);
    EXPECT_FALSE(prompt.contains(QLatin1String("kubernetis"))) << qPrintable(prompt);
  }

  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  const QStringList atTheStop = runner->prompts().mid(ahead.size());
  ASSERT_EQ(atTheStop.size(), 1) << "only the tail reaches the model at the stop: "
                                 << qPrintable(atTheStop.join(QStringLiteral("\n--\n")));
  EXPECT_TRUE(atTheStop.front().contains(QLatin1String("went home"))) << qPrintable(atTheStop.front());
  EXPECT_EQ(pellumar::testing::waitForResult(cache->hits()), topics.size());
  EXPECT_FALSE(app->state().lastTranscript().contains(QLatin1String("kubernetis"))) << qPrintable(app->state().lastTranscript());
}

}  // namespace polishahead
}  // namespace pellumar::app::assembled
