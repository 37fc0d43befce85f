// The assembled application while the local text model takes its time: a scripted model that
// answers each prompt after a second, for a Polished dictation, a spoken edit of a selection and a
// dictation translated into English. The main thread keeps turning meanwhile (a timer of 50 ms
// never waits much longer), the overlay shows the dictation as processing until the answer is
// back, and the text inserted is the one the answer makes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "AssembledApplicationFixture.h"
#include "MainThreadWatchdog.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/concurrency/GuiThreadCheck.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"

namespace pellumar::app::assembled {
namespace {

using namespace std::chrono_literals;

// A text model that is always installed and answers every prompt after `delay`, by the kind of
// prompt: a spoken edit, a translation, anything else (the formatter), whose answer is no record.
class SlowScriptedRunner final : public LocalTextModelRunner {
 public:
  std::chrono::milliseconds delay = 1000ms;
  QString editAnswer;
  QString translationAnswer;

  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override {
    if (isOnGuiThread()) ++answeredOnGuiThread;
    ++prompts;
    // Waits as a model computes: a stop ends the wait at once.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    if (wake.wait_for(lock, stop, delay, [] { return false; }), stop.stop_requested())
      return unexpected(LocalIntelligenceError::timedOut());
    if (request.prompt.startsWith(QStringLiteral("Edit the text below"))) return editAnswer;
    if (request.prompt.startsWith(QStringLiteral("Translate to English"))) return translationAnswer;
    return QStringLiteral("not a formatted dictation");
  }
  void prewarm() const override {}

  mutable std::atomic<int> prompts = 0;
  mutable std::atomic<int> answeredOnGuiThread = 0;
};

// Below the model's second, so that any wait for an answer shows, and above what the main thread's
// own work takes on a machine running eight tests a processor (359 ms seen there).
constexpr qint64 mostGapMs = 700;

class TextModelWaitTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.makeTextModelRunner = [this](InstalledTextModelFile) { return runner; };
    };
  }

  // Follows the phases until the dictation ended; true when it showed processing until then
  // without going idle in between.
  bool stayedProcessingUntilTheEnd(const QList<DictationPhase>& phases) const {
    bool processing = false;
    for (const DictationPhase& phase : phases) {
      if (phase.kind == DictationPhase::Kind::success || phase.kind == DictationPhase::Kind::error) return processing;
      if (phase.kind == DictationPhase::Kind::transcribing) processing = true;
      if (phase.kind == DictationPhase::Kind::idle && processing) return false;
    }
    return false;
  }

  // Stops the running dictation and watches the main thread until it ended.
  void finishWatched(const char* what) {
    QList<DictationPhase> phases;
    const auto watch = QObject::connect(&app->state(), &AppState::phaseChanged,
                                        [&](const DictationPhase&, const DictationPhase& to) { phases << to; });
    const int promptsBefore = runner->prompts;
    watchdog.start();
    ASSERT_NO_FATAL_FAILURE(finishDictation());
    QObject::disconnect(watch);
    EXPECT_GT(runner->prompts, promptsBefore) << what << ": the model was asked";
    EXPECT_LT(watchdog.longestGapMs(), mostGapMs) << what << ": the main thread waited for the model";
    EXPECT_TRUE(stayedProcessingUntilTheEnd(phases)) << what << ": the overlay showed processing until the answer";
    EXPECT_EQ(runner->answeredOnGuiThread, 0) << what;
  }

  std::shared_ptr<SlowScriptedRunner> runner = std::make_shared<SlowScriptedRunner>();
  MainThreadWatchdog watchdog;
};

TEST_F(TextModelWaitTest, APolishedDictationWaitsForTheModelOffTheMainThread) {
  VornPolishPreferences::save(VornPolishModelChoice::systemModel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  engineHears(QStringLiteral("um so we should meet at nine tomorrow"));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishWatched("Polished"));
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  // The model's answer is no dictation: the rules' text, as without the wait.
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("We should meet at nine tomorrow."));
  EXPECT_TRUE(waitUntil([&] { return pasteboard->text() == QStringLiteral("We should meet at nine tomorrow."); },
                        longWaitMs))
      << qPrintable(pasteboard->text().value_or(QString()));
}

TEST_F(TextModelWaitTest, ASpokenEditOfTheSelectionWaitsForTheModelOffTheMainThread) {
  const QString selection = QStringLiteral("we could maybe meet Anna on Friday at 3 if that works");
  runner->editAnswer = QStringLiteral("Could we meet Anna on Friday at 3?");
  ASSERT_NO_FATAL_FAILURE(launch());
  pellumar::FocusedFieldSnapshot snapshot;
  snapshot.selectedText = selection;
  field->setSnapshot(snapshot);
  engineHears(QStringLiteral("turn this into a question"));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  app->controller().toggleEditSelection();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishWatched("voice edit"));
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), runner->editAnswer);
}

TEST_F(TextModelWaitTest, ATranslatedDictationWaitsForTheModelOffTheMainThread) {
  LanguagePreferences::save(LanguageProfile{QStringLiteral("de"), TranscriptionOutputMode::englishTranslation}, *identity);
  runner->translationAnswer = QStringLiteral("We meet tomorrow at nine in the office.");
  ASSERT_NO_FATAL_FAILURE(launch());
  engineHears(QStringLiteral("Wir treffen uns morgen um neun im Büro."));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishWatched("translation"));
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), runner->translationAnswer);
}

// While the model works the dictation is being processed: a start or a cancel then is refused, as
// during decoding, and the one dictation ends with its own text, inserted once.
TEST_F(TextModelWaitTest, AStartOrACancelDuringTheWaitChangesNothing) {
  LanguagePreferences::save(LanguageProfile{QStringLiteral("de"), TranscriptionOutputMode::englishTranslation}, *identity);
  runner->translationAnswer = QStringLiteral("We meet tomorrow at nine in the office.");
  ASSERT_NO_FATAL_FAILURE(launch());
  engineHears(QStringLiteral("Wir treffen uns morgen um neun im Büro."));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  const int promptsBefore = runner->prompts;
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return runner->prompts > promptsBefore; }, longWaitMs)) << "the model is asked";
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::transcribing);
  app->controller().toggleRecording();
  app->controller().cancelRecording(false);
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::transcribing) << "still the one dictation, processing";
  EXPECT_FALSE(app->controller().isCaptureRunning()) << "no new recording began";
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), runner->translationAnswer);
  ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, longWaitMs));
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(records().front().finalTranscript, runner->translationAnswer);
}

}  // namespace
}  // namespace pellumar::app::assembled
