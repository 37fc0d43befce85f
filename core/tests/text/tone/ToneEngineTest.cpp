/*
 * Checks how dictated text is restyled by tone, by fixed rules alone or with a language model that
 * rewrites the professional tone. A model's answer replaces the rules' text only if it passes a
 * guard; a refused answer, an error or an unavailable model leaves the rules' text. The tests
 * script a fake model or runner, apply the engine, then look at both the text and the requests
 * that were recorded. Two tests use the system rewriter over a scripted runner, and the last one
 * checks how the tone for each context is stored and looked up.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/core/text/tone/ToneEngine.h"
#include "pellumar/core/text/tone/ToneRules.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/FakeLocalLanguageModel.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar {
namespace {

// Each call builds a new deadline on the real boot clock, so the engine's six-second limit runs in
// real time, although the scripted models need not use it up.
std::shared_ptr<AsyncDeadline> racer() {
  return std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.toneTest"), std::make_shared<platform::BootTimeClock>());
}

// The rules give the same text for every kind of message; only the professional rewrite's prompt
// names the kind.
TEST(ToneEngine, EveryToneInEveryContext) {
  // The blanks at both ends tell the tones apart: neutral must return them, while the other three
  // tones trim them.
  const QString dictated = "  Hey, gonna send the 3 files tmrw. Don't wait.  ";
  const std::vector<std::pair<TranscriptTone, QString>> expected{
      {TranscriptTone::veryCasual, "hey gonna send the 3 files tmrw. don't wait"},
      {TranscriptTone::casual, "Hey, gonna send the 3 files tmrw. Don't wait."},
      {TranscriptTone::neutral, dictated},
      {TranscriptTone::professional, "Hello, going to send the 3 files tomorrow. Do not wait."},
  };
  // With a null model, the professional tone too has to come from the rules.
  const ToneEngine rulesOnly(nullptr, 6.0);
  for (ToneContext context : ToneContexts::all) {
    for (const auto& [tone, text] : expected) {
      EXPECT_EQ(rulesOnly.apply(dictated, tone, context), text) << TranscriptTones::toString(tone).toStdString() << " / "
                                                               << ToneContexts::toString(context).toStdString();
    }
  }
}

TEST(ToneEngine, BlankTextComesBackAsItWas) {
  const ToneEngine engine(nullptr, 6.0);
  for (TranscriptTone tone : TranscriptTones::all) EXPECT_EQ(engine.apply("   ", tone, ToneContext::email), "   ");
}

TEST(ToneEngine, ProfessionalRewriteIsKeptOnlyWhenTheGuardAcceptsIt) {
  const QString dictated = "can u send me the deck before 3";
  // The fallback is computed from the rules instead of being written out, so this test checks
  // which source was chosen and not the wording of the rules.
  const QString rules = ToneRules::professional(dictated);
  struct Case {
    Expected<QString, LocalIntelligenceError> answer;
    QString result;
  };
  // The first answer is accepted and comes back without its outer blanks and line break. The
  // others fall back for different reasons: 3 became 4, a "not" appeared, a preamble was added,
  // the answer was empty, or the model reported an error.
  const std::vector<Case> cases{
      {QString("  Could you please send me the deck before 3?\n"), "Could you please send me the deck before 3?"},
      {QString("Could you please send me the deck before 4?"), rules},      // a changed fact
      {QString("Could you please not send me the deck before 3?"), rules},  // an added negation
      {QString("Here is the rewritten message: send the deck before 3."), rules},
      {QString(""), rules},
      {unexpected(LocalIntelligenceError::emptyResponse()), rules},
  };
  const auto deadline = racer();
  for (const Case& c : cases) {
    // A new model for each case starts with no recorded prompts, so the count of one below belongs
    // to this case alone.
    auto model = std::make_shared<platform::FakeLocalLanguageModel>();
    model->setAnswer(c.answer);
    const ToneEngine engine(model, 6.0, deadline);
    EXPECT_EQ(engine.apply(dictated, TranscriptTone::professional, ToneContext::workMessages), c.result);
    // The fatal check ends the test before first() could be called on an empty list. It also shows
    // that a refused answer is not followed by a second attempt.
    ASSERT_EQ(model->prompts().size(), 1);
    EXPECT_EQ(model->prompts().first(), "Context: Work messages.\nMessage: can u send me the deck before 3");
    EXPECT_EQ(model->lastTokenLimit(), 400);
  }
}

TEST(ToneEngine, RewriterIsNotAskedWhenUnavailableOrTheTextIsLong) {
  const auto deadline = racer();
  auto model = std::make_shared<platform::FakeLocalLanguageModel>();
  model->setAnswer(QString("Hello."));
  // Trimming removes only the last blank, leaving exactly 300 words, the longest text used here
  // that still reaches the model.
  const QString words300 = QString("word ").repeated(300).trimmed();
  ToneEngine(model, 6.0, deadline).apply(words300, TranscriptTone::professional, ToneContext::other);
  EXPECT_EQ(model->prompts().size(), 1);
  // One more word makes 301, and the count stays at one: the model is skipped, not asked and then
  // ignored.
  ToneEngine(model, 6.0, deadline).apply(words300 + " more", TranscriptTone::professional, ToneContext::other);
  EXPECT_EQ(model->prompts().size(), 1);
  // The same model object serves all three calls, so the count carries over. Only availability can
  // stop this short text from being sent.
  model->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  EXPECT_EQ(ToneEngine(model, 6.0, deadline).apply("gonna go", TranscriptTone::professional, ToneContext::email), "Going to go.");
  EXPECT_EQ(model->prompts().size(), 1);
}

// The system rewriter runs over the installed text model: with none ready the rules write, and
// the model is never asked.
TEST(ToneEngine, TheSystemRewriterWithoutAReadyModelLeavesItToTheRules) {
  auto runner = std::make_shared<testing::ScriptedTextModelRunner>();
  runner->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  const auto rewriter = std::make_shared<LocalToneRewriter>(runner);
  // The engine gives the rules' text, and the zero count below shows that availability was looked
  // at before any generation.
  EXPECT_EQ(ToneEngine(rewriter, 6.0, racer()).apply("gonna go", TranscriptTone::professional, ToneContext::email), "Going to go.");
  EXPECT_EQ(runner->generateCount(), 0);
}

// With the model ready the rewriter's record answer is the professional text, and the rewriter's
// instructions and the tone's prompt are what the model was asked.
TEST(ToneEngine, TheSystemRewriterAnswersThroughItsRecord) {
  auto runner = std::make_shared<testing::ScriptedTextModelRunner>();
  // The runner replies with a JSON record, and only the value of its text field may reach the
  // caller. A rewriter that passed the raw reply on would fail the comparison below.
  runner->script({QStringLiteral(R"({"text": "Could you please send me the deck before 3?"})")});
  const auto rewriter = std::make_shared<LocalToneRewriter>(runner);
  EXPECT_EQ(ToneEngine(rewriter, 6.0, racer())
                .apply("can u send me the deck before 3", TranscriptTone::professional, ToneContext::workMessages),
            "Could you please send me the deck before 3?");
  // Stops the test before front() is used on an empty container.
  ASSERT_EQ(runner->requests().size(), 1u);
  EXPECT_EQ(runner->requests().front().instructions, LocalToneRewriter::instructions);
  // Only the beginning is compared, because the prompt goes on after the blank line with text this
  // test leaves open.
  EXPECT_TRUE(runner->requests().front().prompt.startsWith("Context: Work messages.\nMessage: can u send me the deck before 3\n\n"));
}

TEST(TranscriptTonePreferences, ContextKeyThenSharedKeyThenNeutral) {
  InMemorySettingsStore defaults;
  // With an empty store the tone is neutral, yet that default does not count as a choice the user
  // made.
  EXPECT_EQ(TranscriptTonePreferences::load(ToneContext::email, defaults), TranscriptTone::neutral);
  EXPECT_FALSE(TranscriptTonePreferences::hasExplicitChoice(ToneContext::email, defaults));
  defaults.setString("Pellumar.formatting.tone.email", "casual");
  defaults.setString("Pellumar.formatting.tone", "professional");
  // Email has its own key, which wins over the shared one; the other context has none and takes
  // the shared value.
  EXPECT_EQ(TranscriptTonePreferences::load(ToneContext::email, defaults), TranscriptTone::casual);
  EXPECT_EQ(TranscriptTonePreferences::load(ToneContext::other, defaults), TranscriptTone::professional);
  // An unreadable value is treated as absent when loading, so email moves on to the shared key
  // instead of going straight to neutral.
  defaults.setString("Pellumar.formatting.tone.email", "bogus");
  EXPECT_EQ(TranscriptTonePreferences::load(ToneContext::email, defaults), TranscriptTone::professional);
  defaults.removeObject("Pellumar.formatting.tone");
  // The unreadable email value is still stored, and that is enough to count as an explicit choice
  // even though loading now ends at neutral.
  EXPECT_TRUE(TranscriptTonePreferences::hasExplicitChoice(ToneContext::email, defaults));
  EXPECT_EQ(TranscriptTonePreferences::load(ToneContext::email, defaults), TranscriptTone::neutral);
  // Saving writes the key of the one context by the tone's name and must not bring the removed
  // shared key back, which would change the tone of other contexts.
  TranscriptTonePreferences::save(TranscriptTone::veryCasual, ToneContext::workMessages, defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.formatting.tone.workMessages"), QString("veryCasual"));
  EXPECT_FALSE(defaults.contains("Pellumar.formatting.tone"));
}

}  // namespace
}  // namespace pellumar
