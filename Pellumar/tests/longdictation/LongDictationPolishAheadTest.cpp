// A long dictation's whole text road with the generated text model: windows closed at pauses are
// decoded, prepared and polished ahead into the dictation's polish cache while the recording runs,
// and the dictation's final formatting takes those pieces from the cache: the text model is asked
// at the stop only for the text after them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <mutex>

#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/longdictation/LongDictationPolish.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "flow/textmodel/DictationTextModels.h"
#include "flow/longdictation/LongDictationSession.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/formatting/polish/PolishChunks.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar::app {
namespace polishaheadtest {

// The installed runner, with every prompt it was given kept for the test.
class WatchedRunner final : public LocalTextModelRunner {
 public:
  explicit WatchedRunner(std::shared_ptr<const LocalTextModelRunner> runner) : runner_(std::move(runner)) {}

  LocalIntelligenceAvailability availability() const override { return runner_->availability(); }
  // The prompt is noted before the model is asked, so a request counts even if it fails. The lock
  // covers only the list and is let go before generating, so prompts() can be read during a long
  // generation and calls are not held up by one another.
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override {
    {
      std::lock_guard lock(mutex_);
      prompts_.append(request.prompt);
    }
    return runner_->generate(request, std::move(stop));
  }
  void prewarm() const override { runner_->prewarm(); }

  // Gives a copy made under the lock, so the caller's list stays as it was while more prompts come
  // in; the test uses this to tell earlier prompts from later ones.
  QStringList prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
  }

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
  // Mutable because generate() is const in the interface but still has to record its prompt.
  mutable std::mutex mutex_;
  mutable QStringList prompts_;
};

// The topic makes each sentence a different text, so the pieces get separate entries in the cache,
// which is looked up by text.
QString sentence(const char* topic) {
  return QStringLiteral("this morning we talked for a long time about the %1 and everybody in the room had something "
                        "useful to say about what we should do next week.")
      .arg(QString::fromUtf8(topic));
}

TEST(LongDictationPolishAhead, PiecesPolishedWhileRecordingAreTakenFromTheCacheAtTheStop) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto model = pellumar::testing::writeTinyQwen3Model(folder.filePath(QStringLiteral("tiny.gguf")));
  ASSERT_TRUE(model.hasValue()) << qPrintable(model.error());
  // The application's runner over its text-model runtime; the generated file's folder is pinned by
  // no catalogue, so it loads unchecked.
  auto runner = std::make_shared<WatchedRunner>(TextModelRuntimeAssembly::installedModelRunner(
      [path = model.value()] { return std::optional<QString>(path); }, {}, [] { return MemoryMode::fastest; }, 2,
      std::make_shared<platform::BootTimeClock>(),
            std::make_shared<VerifiedModelCatalog::VerificationCache>()));
  auto deadline = std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polishAheadTest"),
                                                  std::make_shared<platform::BootTimeClock>());
  auto models = std::make_shared<const DictationTextModels>(runner, deadline, DictationTextModels::FolderRunners{}, nullptr);
  InMemorySettingsStore defaults;
  // This choice sends the polishing to the runner given first to DictationTextModels, here the
  // watched one.
  VornPolishPreferences::save(VornPolishModelChoice::systemModel, defaults);
  // No language recognizer is given; the behavior below names English outright.
  TranscriptProcessing processing(defaults, nullptr, models);

  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguageProfile::english();
  behavior.formattingMode = TranscriptFormattingMode::smart;
  behavior.destination = DictationDestination::prose;
  behavior.allowsParagraphs = false;
  // One cache shared by both sides: the session's polishing ahead fills it, and the final
  // formatting reaches it through the behavior. With two separate caches the closed pieces would
  // go to the model again at the stop.
  auto cache = std::make_shared<PolishCache>();
  behavior.polishCache = cache;

  // Each closed window says one sentence; the tail after the last pause trails off.
  const QStringList windows{sentence("garden"), sentence("budget"), sentence("holiday"),
                            QStringLiteral("and then we all went home")};
  // Decodes are answered by the order of the calls, whatever the samples are: the first three
  // calls get the closed windows and the fourth the tail. The list has no fifth text, so a further
  // decode would run past its end.
  int decoded = 0;
  // Windows of 60 s and no drafts. At the 10 samples a second given to the session below, a window
  // closes at the first pause 600 or more samples after its start.
  LongDictationSpec spec{QStringLiteral("parakeet-tdt-0.6b-v3"), 60, 0, [&](std::vector<float>) {
                           return QtFuture::makeReadyFuture(Expected<QString, EngineFailure>(windows[decoded++]));
                         }};
  SerialDispatchQueue polishQueue(QStringLiteral("com.pellumar.app.polishAheadTest"));
  // Used for the polishing ahead and again for the expected pieces further down, so both come from
  // the same planning. Gives nothing when there is no plan for the text.
  const auto request = [&](const QString& text) -> std::optional<FormattingPass::Request> {
    const auto plan = LongDictationPolish::plan(text, behavior, processing, *models, defaults);
    if (!plan) return std::nullopt;
    return LongDictationPolish::request(*plan, plan->refinedText, behavior, spec.modelID, processing);
  };
  // Calls done straight away on the calling thread, so preparing a window adds no wait of its own
  // here.
  LongDictationPolish::Prepare prepare = [&](const QString& text, auto done) { done(request(text)); };
  LongDictationSession session(spec, LongDictationPolish::polishingAhead(cache, prepare, deadline, polishQueue), 10);
  // Zeros of the right length are enough, since the scripted decode ignores its samples.
  const auto silence = [](SampleRange range) { return std::vector<float>(static_cast<std::size_t>(range.upper - range.lower)); };

  // Each pause comes exactly 600 samples after the one before, which is just enough to close a
  // window: 0 to 600, 600 to 1200 and 1200 to 1800.
  for (long long pause : {600, 1200, 1800}) session.pause(pause, silence);
  // Joined with single spaces, as the session joins its pieces.
  const QString spoken = windows.mid(0, 3).join(QLatin1Char(' '));
  const auto prepared = request(spoken);
  ASSERT_TRUE(prepared.has_value());
  // The cache is looked up by the exact text of a piece, so the pieces are cut from the transcript
  // after the written forms are applied; a piece cut from any other form of the text could miss
  // its entry.
  const auto pieces = PolishChunks::split(WrittenForms::apply(prepared->transcript)).complete;
  ASSERT_EQ(pieces.size(), 3u) << qPrintable(prepared->transcript);
  // Every piece must have its result before the dictation is finished; otherwise the stop could
  // find one still missing and the counts below would depend on timing.
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] {
        for (const auto& piece : pieces) {
          if (!cache->entry(piece.text).result()) return false;
        }
        return true;
      },
      120'000))
      << "the closed windows are polished while the user still speaks: " << qPrintable(runner->prompts().join("\n--\n"));
  // A snapshot from before the finish. Its size later marks where the prompts of the stop begin:
  // with 3 here and 4 in the end, mid(3) leaves the one for the tail.
  const QStringList ahead = runner->prompts();
  EXPECT_EQ(ahead.size(), 3) << "each piece once";

  // The 100 samples are a tail of 10 s. It is decoded although it is far shorter than a window,
  // because windows have already been closed.
  const auto joined = pellumar::testing::waitForResult(session.finish(std::vector<float>(100)));
  ASSERT_TRUE(joined.has_value());
  const TranscriptionResult result(*joined, *joined, 0, false, spec.modelID, 0, {}, 0, {}, {}, false, false,
                                   SubtitleTimingSource::segment);
  // Takes the same behavior as the polishing ahead, and with it the same cache and formatting
  // choices, so the pieces are cut alike and can be found.
  const ProcessedTranscription finished = processing.enhanceForMode(TranscriptProcessing::refined(result, behavior), behavior);
  EXPECT_FALSE(finished.result.finalTranscript.isEmpty());

  const QStringList atTheStop = runner->prompts().mid(ahead.size());
  ASSERT_EQ(atTheStop.size(), 1) << "only the tail reaches the model at the stop";
  EXPECT_TRUE(atTheStop.front().contains(QLatin1String("went home"))) << qPrintable(atTheStop.front());
  for (const auto& piece : pieces) EXPECT_FALSE(atTheStop.front().contains(piece.text));
  // One hit for each of the three closed pieces. Together with the single prompt above, this shows
  // that they came from the cache and were not just left unpolished.
  EXPECT_EQ(cache->hits().result(), 3);
}

}  // namespace polishaheadtest
}  // namespace pellumar::app
