#include <gtest/gtest.h>

#include <thread>

#include "dictation/support/DictationFinishingRig.h"
#include "dictation/support/HeldLanguageRecognizer.h"
#include "live/support/LivePreviewRig.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;

Expected<TranscriptionResult, EngineFailure> heardAs(const QString& text) {
  return platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), text);
}

LanguageProfile automaticLanguage() { return LanguageProfile{QString(LanguageProfile::automaticCode)}; }

// The refinement of a stopped dictation waits for the language of its text; meanwhile the main
// thread goes on, and the dictation then ends with the text refined as English.
TEST(RefinementOffTheMainThreadTest, AStopRefinesTheTextOnAnotherThreadAndEndsWithTheRefinedText) {
  const auto recognizer = std::make_shared<HeldLanguageRecognizer>();
  DictationFinishingRig rig(recognizer);
  LanguagePreferences::save(automaticLanguage(), rig.defaults);
  rig.startAndReadField();
  ASSERT_EQ(rig.controller->activeDictationBehavior().languageProfile.inputLanguageCode, QStringLiteral("auto"));
  const QString said = QStringLiteral("um so the meeting is at noon");
  rig.engine().scriptTranscription(heardAs(said));
  rig.stop(2.0);

  ASSERT_TRUE(recognizer->waitUntilAsked());
  const auto askedOn = recognizer->askedOn();
  EXPECT_NE(askedOn.front(), std::this_thread::get_id()) << "the language is asked off the main thread";
  // The main thread answers its own queue while the refinement is held.
  EXPECT_TRUE(pellumar::testing::runWorkQueuedBefore(5000));
  EXPECT_FALSE(rig.sink.answered()) << "nothing ends before the refinement";
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());

  recognizer->release();
  ASSERT_TRUE(rig.waitForCompletion());
  ASSERT_EQ(rig.sink.completions.size(), 1u);
  const auto& processed = rig.sink.completions.front().processed;
  EXPECT_EQ(processed.result.rawTranscript, said);
  const SureEnglishRecognizer english;
  ActiveDictationBehavior behavior = rig.controller->activeDictationBehavior();
  behavior.languageProfile = automaticLanguage();
  const auto expected = TranscriptProcessing::refined(*heardAs(said), behavior, std::nullopt, &english);
  EXPECT_EQ(processed.result.finalTranscript, expected.result.finalTranscript);
  EXPECT_NE(processed.result.finalTranscript, said) << "the English filler went";
}

// The text each caller gets back is the one the refinement gave before it moved off the main
// thread, for every mode, language and spoken command.
TEST(RefinementOffTheMainThreadTest, TheRefinedTextIsTheOneTheMainThreadWouldHaveMade) {
  struct Case {
    const char* said;
    TranscriptFormattingMode mode;
    QString language;
    bool voiceCommands;
  };
  const Case cases[] = {
      {"um so the meeting is at noon", TranscriptFormattingMode::clean, QStringLiteral("en"), false},
      {"um so the meeting is at noon", TranscriptFormattingMode::off, QStringLiteral("en"), false},
      {"uh I mean we meet at ten no wait at eleven", TranscriptFormattingMode::smart, QStringLiteral("auto"), false},
      {"send it today comma then call me question mark", TranscriptFormattingMode::clean, QStringLiteral("en"), true},
      {"we do not have three hundred apples", TranscriptFormattingMode::clean, QStringLiteral("auto"), false},
      {"äh also wir sehen uns morgen", TranscriptFormattingMode::clean, QStringLiteral("de"), false},
      {"", TranscriptFormattingMode::clean, QStringLiteral("en"), false},
  };
  InMemorySettingsStore defaults;
  const auto recognizer = std::make_shared<SureEnglishRecognizer>();
  TranscriptProcessing processing(defaults, recognizer);
  QObject context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ActiveDictationBehavior behavior;
    behavior.formattingMode = c.mode;
    behavior.languageProfile = LanguageProfile{c.language};
    behavior.voiceCommandsEnabled = c.voiceCommands;
    const TranscriptionResult result = *heardAs(QString::fromUtf8(c.said));
    std::optional<InstantRefineResult> answered;
    processing.refineInBackground(result, behavior, &context,
                                  [&answered](InstantRefineResult refined) { answered = std::move(refined); });
    ASSERT_TRUE(pellumar::testing::waitUntil([&answered] { return answered.has_value(); }, 20000));
    const InstantRefineResult expected = TranscriptProcessing::refinement(result, behavior, recognizer.get());
    EXPECT_EQ(answered->text, expected.text);
    EXPECT_EQ(answered->correctionCount, expected.correctionCount);
  }
}

// A refinement whose caller is gone before it answers hands nothing back.
TEST(RefinementOffTheMainThreadTest, ARefinementWhoseContextIsGoneAnswersNobody) {
  InMemorySettingsStore defaults;
  const auto recognizer = std::make_shared<HeldLanguageRecognizer>();
  TranscriptProcessing processing(defaults, recognizer);
  ActiveDictationBehavior behavior;
  behavior.languageProfile = automaticLanguage();
  bool gone = false;
  {
    QObject context;
    processing.refineInBackground(*heardAs(QStringLiteral("um hello there")), behavior, &context,
                                  [&gone](const InstantRefineResult&) { gone = true; });
    ASSERT_TRUE(recognizer->waitUntilAsked());
  }
  recognizer->release();
  bool later = false;
  QObject context;
  processing.refineInBackground(*heardAs(QStringLiteral("hello again")), behavior, &context,
                                [&later](const InstantRefineResult&) { later = true; });
  // The second answer comes after the first, which was posted before it.
  ASSERT_TRUE(pellumar::testing::waitUntil([&later] { return later; }, 20000));
  EXPECT_FALSE(gone);
}

// A dictation with commit on pause whose first phrase, "um see you soon", waits in its refinement:
// the language guess it asks for is held until the test releases it.
struct HeldPhrase {
  std::shared_ptr<HeldLanguageRecognizer> recognizer = std::make_shared<HeldLanguageRecognizer>();
  LivePreviewRig rig{std::make_shared<ScriptedPreviewEngine>(), recognizer};

  bool asked() {
    rig.setCommitOnPause(true);
    LanguagePreferences::save(automaticLanguage(), rig.defaults);
    rig.startAndReadField();
    rig.speakPhrase();
    rig.preview->answerText(QStringLiteral("um see you soon"));
    return recognizer->waitUntilAsked();
  }
};

// A phrase committed at a pause is refined off the main thread; a dictation cancelled while that
// refinement is held ends as any cancel does, and the phrase is never typed.
TEST(RefinementOffTheMainThreadTest, ACancelWhileAPhraseIsRefinedTypesNothing) {
  HeldPhrase held;
  auto& rig = held.rig;
  auto& recognizer = held.recognizer;
  ASSERT_TRUE(held.asked());
  EXPECT_NE(recognizer->askedOn().front(), std::this_thread::get_id());

  rig.controller->cancelRecording(false);
  rig.recorder.completeStop(rig.writeRecording(1.0));
  EXPECT_EQ(rig.state->phase(), Phase::idle());
  recognizer->release();
  ASSERT_TRUE(rig.waitForRefinements());
  EXPECT_TRUE(pellumar::testing::runWorkQueuedBefore(5000));

  EXPECT_TRUE(rig.target.insertions.empty()) << "the cancelled dictation's phrase is not typed";
  EXPECT_EQ(rig.live->stableFinalTranscript(), QString());
  EXPECT_EQ(rig.state->liveTranscriptPreview(), QString());
  EXPECT_FALSE(rig.sink.answered());
}

// Without a cancel the same held phrase is typed once its refinement answers: the test above
// shows the cancel, not a phrase that never comes.
TEST(RefinementOffTheMainThreadTest, AHeldPhraseIsTypedRefinedOnceItsRefinementAnswers) {
  HeldPhrase held;
  auto& rig = held.rig;
  auto& recognizer = held.recognizer;
  ASSERT_TRUE(held.asked());
  EXPECT_TRUE(rig.target.insertions.empty());

  recognizer->release();
  ASSERT_TRUE(pellumar::testing::waitUntil([&rig] { return !rig.target.insertions.empty(); }, 20000));
  EXPECT_EQ(rig.target.insertions, (std::vector<QString>{QStringLiteral("See you soon ")}));
}

}  // namespace
}  // namespace pellumar::app::testing
