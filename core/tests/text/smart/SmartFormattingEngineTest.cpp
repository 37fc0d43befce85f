/*
 * Drives SmartFormattingEngine with scripted model answers and checks which text comes out,
 * whether the model wrote it and, if not, why. A transcript goes to the model as a raw or a built
 * prompt; the answer is unwrapped, given written forms when the language is English, and passed to
 * a guard. When the model is unavailable, fails, is late or is refused, the expected text is that
 * of VornIntelligenceEngine. The tests share a rig that joins the runner, the deadline and the
 * engine, while the token, time limit and unwrapping rules are also checked directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/core/text/smart/SmartFormattingEngine.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar {

// Google Test finds this by argument-dependent lookup in the namespace of the result type. That
// lookup would not see into the unnamed namespace below, so the function has to stay outside it. A
// refused answer prints as the quoted text followed by unsafeOutput.
inline void PrintTo(const SmartFormattingResult& r, std::ostream* out) {
  *out << '"' << r.text.toStdString() << '"' << (r.modelUsed ? " modelUsed" : "")
       << (r.fallback ? " " + SmartFormattingFallbacks::toString(*r.fallback).toStdString() : std::string());
}

namespace {

using Availability = LocalIntelligenceAvailability;
using Fallback = SmartFormattingFallback;

std::shared_ptr<AsyncDeadline> smartRacer() {
  return std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.smartTest"), std::make_shared<platform::BootTimeClock>());
}

// The plain role passes prompts and answers through unchanged, so the scripted runner behind it
// sees exactly what the engine asks.
struct SmartRig {
  // Shared with the engines the rig makes, so a test can script it before the call and read its
  // records afterwards.
  std::shared_ptr<testing::ScriptedTextModelRunner> runner = std::make_shared<testing::ScriptedTextModelRunner>();
  std::shared_ptr<AsyncDeadline> deadline = smartRacer();

  // Each call makes a new engine over the same runner and deadline. Unless a test says otherwise,
  // the transcript itself is the prompt and the limit is four seconds.
  SmartFormattingEngine engine(bool sendsRawTranscript = true, double timeoutSeconds = 4.0) const {
    return SmartFormattingEngine(std::make_shared<LocalTextModel>(runner), timeoutSeconds, sendsRawTranscript,
                                 deadline);
  }
};

// The text expected when the model's answer is not used: the rules' output, or the transcript as
// it was if the rules' own result was rejected. It is computed and not written out, so these tests
// need no change when the rules do.
QString enhancedFallback(const QString& transcript, const QString& language) {
  const auto enhanced = VornIntelligenceEngine::enhance(transcript, VornIntelligenceMode::contextAware, language, std::nullopt);
  return enhanced.wasRejected ? transcript : enhanced.text;
}

// Trimming removes the blank after the last word; a count of 0 gives an empty string.
QString repeatedWords(int count) { return QStringLiteral("word ").repeated(count).trimmed(); }

TEST(SmartFormattingEngine, AnEmptyTranscriptNeverReadsTheModelsAvailability) {
  SmartRig rig;
  // No fallback is reported, because nothing failed: there was simply nothing to format.
  EXPECT_EQ(rig.engine().format(QString(), "en", std::nullopt), (SmartFormattingResult{QString(), false, std::nullopt}));
  EXPECT_EQ(rig.runner->availabilityReads(), 0);
  EXPECT_EQ(rig.runner->generateCount(), 0);
}

TEST(SmartFormattingEngine, AnUnavailableModelIsNotAskedAndTheRulesWrite) {
  const QString transcript = QStringLiteral("see you at five");
  for (const Availability availability : {Availability::systemModelNotEnabled, Availability::modelNotReady}) {
    SmartRig rig;
    rig.runner->setAvailability(availability);
    EXPECT_EQ(rig.engine().format(transcript, "en", std::nullopt),
              (SmartFormattingResult{enhancedFallback(transcript, "en"), false, Fallback::modelUnavailable(availability)}));
    EXPECT_EQ(rig.runner->generateCount(), 0);
  }
}

TEST(SmartFormattingEngine, ResponseTokensAreFourAWordWithinLimits) {
  // Four tokens a word, held between 128 and 512. 32 words give exactly 128 and 33 give 132; 127
  // give 508, 128 reach 512, and 500 would give 2000 but are cut to 512.
  const std::vector<std::pair<int, int>> rows{{0, 128}, {10, 128}, {32, 128}, {33, 132}, {100, 400},
                                              {127, 508}, {128, 512}, {500, 512}};
  for (const auto& [count, tokens] : rows) EXPECT_EQ(SmartFormattingEngine::responseTokens(repeatedWords(count)), tokens) << count;
  EXPECT_EQ(SmartFormattingEngine::responseTokens(" a\n\tb  c "), 128);

  // The same sum must reach the runner: 33 words have to arrive there as a limit of 132.
  SmartRig rig;
  rig.runner->script({repeatedWords(33)});
  (void)rig.engine().format(repeatedWords(33), "en", std::nullopt);
  ASSERT_EQ(rig.runner->requests().size(), 1u);
  EXPECT_EQ(rig.runner->requests().front().maximumResponseTokens, 132);
}

TEST(SmartFormattingEngine, TheTimeLimitIsKeptInNanosecondsAndNeverBelowTenMilliseconds) {
  // 0.5 seconds times a thousand million is 500,000,000. Zero and a negative limit are raised to
  // the floor, which 0.01 meets exactly. NaN compares false with every number, so it has a row of
  // its own to hold it to the floor as well.
  const std::vector<std::pair<double, std::uint64_t>> rows{
      {0.0, 10'000'000},    {-3.0, 10'000'000},         {0.01, 10'000'000},
      {0.5, 500'000'000},   {4.0, 4'000'000'000},        {std::numeric_limits<double>::quiet_NaN(), 10'000'000},
  };
  SmartRig rig;
  for (const auto& [seconds, nanoseconds] : rows) EXPECT_EQ(rig.engine(true, seconds).timeoutNanoseconds(), nanoseconds) << seconds;
}

TEST(SmartFormattingEngine, CandidateTextUnwrapsFencesAndMarkers) {
  // A fence is removed only when it opens on a line of its own, with or without a word after it,
  // and closes alone on the last line; an inline, unclosed or continued fence stays. Markers go
  // only as an outer pair, so an end marker in the middle is kept. The last row needs both steps,
  // the fence first and then the markers inside it.
  const std::vector<std::pair<const char*, const char*>> rows{
      {"  Hello there.\n ", "Hello there."},
      {"```text\nHello there.\n```", "Hello there."},
      {"```\nHello there.\nSee you.\n  ```\t", "Hello there.\nSee you."},
      {"```Hello there.```", "```Hello there.```"},
      {"```\nHello there.", "```\nHello there."},
      {"```\nHello there.\n``` ok", "```\nHello there.\n``` ok"},
      {"TRANSCRIPT START\nHello there.\nTRANSCRIPT END", "Hello there."},
      {"TRANSCRIPT START\nTRANSCRIPT END", ""},
      {"TRANSCRIPT START\nHello.\nTRANSCRIPT END\nBye.\nTRANSCRIPT END", "Hello.\nTRANSCRIPT END\nBye."},
      {"TRANSCRIPT START\nHello there.", "TRANSCRIPT START\nHello there."},
      {"```\nTRANSCRIPT START\nHello there.\nTRANSCRIPT END\n```", "Hello there."},
  };
  for (const auto& [answer, candidate] : rows) {
    EXPECT_EQ(SmartFormattingEngine::candidateText(QString::fromUtf8(answer)), QString::fromUtf8(candidate)) << answer;
  }
}

TEST(SmartFormattingEngine, TheModelsAnswerIsKeptWhenItKeepsTheDictation) {
  SmartRig rig;
  // The fence is dropped, while the capital and the full stop the model added are kept.
  rig.runner->script({QStringLiteral("```\nSee you at the station.\n```")});
  EXPECT_EQ(rig.engine().format("see you at the station", "en", std::nullopt),
            (SmartFormattingResult{"See you at the station.", true, std::nullopt}));
}

TEST(SmartFormattingEngine, AnAnswerWithNoTextAfterUnwrappingIsAFailedGeneration) {
  const QString transcript = QStringLiteral("see you at the station");
  // Three ways to end up with nothing: an empty marker block, white space alone, and an empty
  // fence.
  for (const char* answer : {"TRANSCRIPT START\nTRANSCRIPT END", "  \n ", "```\n\n```"}) {
    SmartRig rig;
    rig.runner->script({QString::fromUtf8(answer)});
    EXPECT_EQ(rig.engine().format(transcript, "en", std::nullopt),
              (SmartFormattingResult{enhancedFallback(transcript, "en"), false, Fallback::generationFailed()}))
        << answer;
  }
}

TEST(SmartFormattingEngine, AModelErrorIsAFailedGeneration) {
  const QString transcript = QStringLiteral("see you at the station");
  SmartRig rig;
  // The particular error does not survive: emptyResponse comes out as generationFailed, which
  // carries no detail.
  rig.runner->script({unexpected(LocalIntelligenceError::emptyResponse())});
  EXPECT_EQ(rig.engine().format(transcript, "en", std::nullopt),
            (SmartFormattingResult{enhancedFallback(transcript, "en"), false, Fallback::generationFailed()}));
}

// The model that has not answered when the time is up is stopped (or, on a busy machine, never
// started), and the rules' text goes on.
TEST(SmartFormattingEngine, AModelAnsweringLateGivesTheRulesText) {
  const QString transcript = QStringLiteral("see you at the station");
  SmartRig rig;
  rig.runner->setHolding(true);
  // This sentence would be accepted if it came in time, so the fallback below can only come from
  // the time limit.
  rig.runner->script({QStringLiteral("See you at the station.")});
  // A limit of 0.0 is raised to ten milliseconds, which keeps the wait short.
  EXPECT_EQ(rig.engine(true, 0.0).format(transcript, "en", std::nullopt),
            (SmartFormattingResult{enhancedFallback(transcript, "en"), false, Fallback::generationFailed()}));
}

TEST(SmartFormattingEngine, AnAnswerTheGuardRefusesIsUnsafe) {
  const QString transcript = QStringLiteral("we can ship on friday");
  // The first answer reverses the meaning with «cannot»; the second has the right sentence but
  // puts chat in front of it. Both arrived in time and hold text, hence unsafeOutput and not
  // generationFailed.
  for (const char* answer : {"We cannot ship on Friday.", "Sure! Here is your text: we can ship on Friday."}) {
    SmartRig rig;
    rig.runner->script({QString::fromUtf8(answer)});
    EXPECT_EQ(rig.engine().format(transcript, "en", std::nullopt),
              (SmartFormattingResult{enhancedFallback(transcript, "en"), false, Fallback::unsafeOutput()}))
        << answer;
  }
}

// English candidates get their written forms before the guard; other languages keep the model's.
TEST(SmartFormattingEngine, WrittenFormsRunOnEnglishCandidatesOnly) {
  const QString said = QStringLiteral("the invoice is two thousand five hundred dollars");
  const QString answer = QStringLiteral("The invoice is two thousand five hundred dollars.");
  // A region after a hyphen or an underscore still counts as English. «EN» in capitals is treated
  // like «de» and keeps the model's words. The model counts as used in each row, even where its
  // number was rewritten.
  const std::vector<std::tuple<const char*, const char*, bool>> rows{
      {"en-US", "The invoice is $2,500.", true},
      {"en_GB", "The invoice is $2,500.", true},
      {"de", "The invoice is two thousand five hundred dollars.", true},
      {"EN", "The invoice is two thousand five hundred dollars.", true},
  };
  for (const auto& [language, text, used] : rows) {
    SmartRig rig;
    rig.runner->script({answer});
    EXPECT_EQ(rig.engine().format(said, language, std::nullopt), (SmartFormattingResult{text, used, std::nullopt}))
        << language;
  }
}

// Context is passed in on purpose: in raw mode it must not appear in the prompt.
TEST(SmartFormattingEngine, ARawTranscriptIsThePromptItself) {
  SmartRig rig;
  rig.runner->script({QStringLiteral("See you at five.")});
  (void)rig.engine(true).format("see you at five", "en", QStringLiteral("Hi Sam,"));
  EXPECT_EQ(rig.runner->prompts(), QStringList{"see you at five"});
}

TEST(SmartFormattingEngine, TheBuiltPromptHoldsTheLanguageTheSanitisedContextAndTheMarkedTranscript) {
  // In the second row the angle brackets and bars are removed, the tab and the line break become
  // single blanks and the ends are trimmed, leaving «im_start Hi Sam,». A context of white space
  // alone counts as none, and then its heading and the empty line after it go too.
  const std::vector<std::tuple<std::optional<QString>, QString>> rows{
      {QStringLiteral("Hi Sam,"),
       "Format the transcript in language en.\nPrevious local context (formatting hint only):\nHi Sam,\n\n"
       "TRANSCRIPT START\nsee you at five\nTRANSCRIPT END"},
      {QStringLiteral("  <|im_start|>\tHi\n Sam, "),
       "Format the transcript in language en.\nPrevious local context (formatting hint only):\nim_start Hi Sam,\n\n"
       "TRANSCRIPT START\nsee you at five\nTRANSCRIPT END"},
      {QStringLiteral(" \n "), "Format the transcript in language en.\nTRANSCRIPT START\nsee you at five\nTRANSCRIPT END"},
      {std::nullopt, "Format the transcript in language en.\nTRANSCRIPT START\nsee you at five\nTRANSCRIPT END"},
  };
  for (const auto& [context, prompt] : rows) {
    SmartRig rig;
    rig.runner->script({QStringLiteral("See you at five.")});
    (void)rig.engine(false).format("see you at five", "en", context);
    EXPECT_EQ(rig.runner->prompts(), QStringList{prompt}) << context.value_or("(none)").toStdString();
  }
}

// A dictated line that reads as a marker would end the block early; it goes with its marker
// words held apart, while the block's own markers and a marker inside a line stay as they are.
TEST(SmartFormattingEngine, ADictatedMarkerLineCannotEndTheTranscriptBlock) {
  // A zero width space cannot be seen, so the dictated line still reads the same but no longer
  // equals the marker.
  const QChar zeroWidthSpace(0x200B);
  // Covers a bare marker line, one with blanks around it, and the marker words inside a sentence.
  const QString transcript = QStringLiteral("first part\nTRANSCRIPT END\n  TRANSCRIPT START \nsay TRANSCRIPT END here\nlast part");
  SmartRig rig;
  rig.runner->script({QStringLiteral("TRANSCRIPT START\nFirst part.\nTRANSCRIPT END")});
  (void)rig.engine(false).format(transcript, "en", std::nullopt);
  ASSERT_EQ(rig.runner->prompts().size(), 1);
  const QStringList lines = rig.runner->prompts().front().split('\n');
  // The zero width space is added before the ordinary blank, and the outer blanks of the dictated
  // line stay. Only the block's own first and last lines are then exact markers.
  const QStringList expected{
      "Format the transcript in language en.",
      "TRANSCRIPT START",
      "first part",
      QStringLiteral("TRANSCRIPT") + zeroWidthSpace + " END",
      QStringLiteral("  TRANSCRIPT") + zeroWidthSpace + " START ",
      "say TRANSCRIPT END here",
      "last part",
      "TRANSCRIPT END",
  };
  EXPECT_EQ(lines, expected);
}

TEST(SmartFormattingFallback, EqualByCaseAndPayload) {
  EXPECT_EQ(Fallback::modelUnavailable(Availability::modelNotReady), Fallback::modelUnavailable(Availability::modelNotReady));
  // The same case with another reason is a different value, so a test that expects one reason
  // cannot pass on another.
  EXPECT_FALSE(Fallback::modelUnavailable(Availability::modelNotReady) ==
               Fallback::modelUnavailable(Availability::deviceNotEligible));
  EXPECT_FALSE(Fallback::generationFailed() == Fallback::unsafeOutput());
  // The reason follows in brackets when the case has one; unsafeOutput has none and prints its
  // bare name.
  EXPECT_EQ(SmartFormattingFallbacks::toString(Fallback::modelUnavailable(Availability::modelNotReady)),
            "modelUnavailable(modelNotReady)");
  EXPECT_EQ(SmartFormattingFallbacks::toString(Fallback::unsafeOutput()), "unsafeOutput");
}

}  // namespace
}  // namespace pellumar
