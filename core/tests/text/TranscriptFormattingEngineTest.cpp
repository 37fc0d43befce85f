#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/TranscriptFormattingEngine.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar {

inline void PrintTo(const TranscriptFormattingResult& r, std::ostream* out) {
  *out << '"' << r.text.toStdString() << "\" " << TranscriptFormattingModes::toString(r.mode).toStdString()
       << (r.changed ? " changed" : "") << (r.localModelUsed ? " localModelUsed" : "")
       << (r.smartFallback ? " " + SmartFormattingFallbacks::toString(*r.smartFallback).toStdString() : std::string());
}

namespace {

using Mode = TranscriptFormattingMode;
using FormattedResult = TranscriptFormattingResult;

// The plain role passes prompts and answers through unchanged, so the scripted runner sees what
// the smart formatter asks.
struct FormatterRig {
  std::shared_ptr<testing::ScriptedTextModelRunner> runner = std::make_shared<testing::ScriptedTextModelRunner>();
  TranscriptFormattingEngine engine{
      std::make_shared<LocalTextModel>(runner),
      std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.formatTest"), std::make_shared<platform::BootTimeClock>())};
};

TEST(TranscriptFormattingEngine, TheSmartFormatterWaitsFourSecondsAndBuildsItsOwnPrompt) {
  const FormatterRig rig;
  EXPECT_EQ(rig.engine.smartFormatter().timeoutNanoseconds(), 4'000'000'000u);
  EXPECT_FALSE(rig.engine.smartFormatter().sendsRawTranscript());
}

TEST(TranscriptFormattingEngine, OffRunsOnlyTheSpokenCommands) {
  FormatterRig rig;
  const QString said = QStringLiteral("so the pull request comma it is fine");
  EXPECT_EQ(rig.engine.format(said, Mode::off, "en", true, std::nullopt, {}),
            (FormattedResult{"so the pull request, it is fine", Mode::off, true, false, std::nullopt}));
  EXPECT_EQ(rig.engine.format(said, Mode::off, "en", false, std::nullopt, {}), (FormattedResult{said, Mode::off, false, false, std::nullopt}));
  EXPECT_EQ(rig.runner->availabilityReads(), 0);
}

// Clean never asks the model; a text it leaves alone comes back as the very text given.
TEST(TranscriptFormattingEngine, CleanRefinesWithoutTheModel) {
  FormatterRig rig;
  const QString clean = QString::fromUtf8("Hello there.");  // on the heap, so that sharing shows
  const FormattedResult unchanged = rig.engine.format(clean, Mode::clean, "en", true, std::nullopt, {});
  EXPECT_EQ(unchanged, (FormattedResult{clean, Mode::clean, false, false, std::nullopt}));
  EXPECT_TRUE(unchanged.text.isSharedWith(clean));
  EXPECT_EQ(rig.engine.format("um the pull request comma it is fine", Mode::clean, "en", true, std::nullopt, {}),
            (FormattedResult{"The PR, it is fine", Mode::clean, true, false, std::nullopt}));
  EXPECT_EQ(rig.runner->availabilityReads(), 0);
}

TEST(TranscriptFormattingEngine, SmartWithAnUnreadyModelCarriesTheSmartFormattersFallback) {
  FormatterRig rig;
  rig.runner->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  EXPECT_EQ(rig.engine.format("um hello there", Mode::smart, "en", true, std::nullopt, {}),
            (FormattedResult{"Hello there", Mode::smart, true, false,
                    SmartFormattingFallback::modelUnavailable(LocalIntelligenceAvailability::modelNotReady)}));
}

// The snippet's trigger takes the full stop after it with it.
TEST(TranscriptFormattingEngine, SmartKeepsTheModelsAnswerAndSnippetsExpandLast) {
  FormatterRig rig;
  rig.runner->script({QStringLiteral("TRANSCRIPT START\nHello there, see my signature.\nTRANSCRIPT END")});
  VoiceSnippet signature;
  signature.trigger = QStringLiteral("my signature");
  signature.content = QStringLiteral("Sam Doe");
  EXPECT_EQ(rig.engine.format("um hello there see my signature", Mode::smart, "en", true, QStringLiteral("Hi,"), {signature}),
            (FormattedResult{"Hello there, see Sam Doe", Mode::smart, true, true, std::nullopt}));
  EXPECT_EQ(rig.runner->prompts(),
            QStringList{"Format the transcript in language en.\nPrevious local context (formatting hint only):\nHi,\n\n"
                        "TRANSCRIPT START\nHello there see my signature\nTRANSCRIPT END"});
}

// Instant refine would drop the "five" of a restart, which changes a fact: its clean-up is undone
// along with the filler removal before it, and the normalised text (with "PR" for "pull
// request") goes on, in smart mode to the model.
TEST(TranscriptFormattingEngine, ARefinementThatLosesAFactLeavesTheNormalisedText) {
  const QString said = QStringLiteral("um pull request mein five, no wait, six bugs hai");
  const QString normalised = QStringLiteral("um PR mein five, no wait, six bugs hai");
  FormatterRig rig;
  EXPECT_EQ(rig.engine.format(said, Mode::clean, "hi", true, std::nullopt, {}), (FormattedResult{normalised, Mode::clean, true, false, std::nullopt}));
  rig.runner->script({normalised});
  EXPECT_EQ(rig.engine.format(said, Mode::smart, "hi", true, std::nullopt, {}), (FormattedResult{normalised, Mode::smart, true, true, std::nullopt}));
  EXPECT_EQ(rig.runner->prompts(), QStringList{"Format the transcript in language hi.\nTRANSCRIPT START\n" + normalised + "\nTRANSCRIPT END"});
}

}  // namespace
}  // namespace pellumar
