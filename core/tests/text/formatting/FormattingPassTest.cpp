/*
 * Runs dictated transcripts through FormattingPass and compares the text and flags that come back
 * with written-out expectations. The first tests give the pass no text model that can answer, so
 * their results come from rules alone: tables of mode, language and destination, then paragraph
 * breaks, lists and tone. The later tests build a ModelRig, whose scripted runner is shared
 * between the request's formatter and the test, so a test can queue an answer before the run and
 * count the calls after it. Each test builds its own pass and runner, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/SpokenStructure.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar {

// googletest finds this printer by argument-dependent lookup, which searches the namespace holding
// FormattingPass. It therefore has to stay in pellumar itself: moved into the unnamed namespace
// below, it would not be found and failures would lose this format. Flags appear only when set, so
// a plain result prints as "ls -la" in quotes and a verbatim one as "dash l" in quotes followed by
// verbatim.
inline void PrintTo(const FormattingPass::Outcome& o, std::ostream* out) {
  *out << '"' << o.text.toStdString() << '"' << (o.modelUsed ? " modelUsed" : "") << (o.isVerbatim ? " verbatim" : "")
       << (o.rewriteRejected ? " rejected" : "")
       << (o.modelFallback ? " " + SmartFormattingFallbacks::toString(*o.modelFallback).toStdString() : std::string());
}

namespace {

using Mode = TranscriptFormattingMode;
using Destination = DictationDestination;
using Outcome = FormattingPass::Outcome;

// Sets just the four values the tables vary. Tone, context, counted lists and model keep the
// defaults of Request, so a test that needs another value must set it on the returned object
// before the run.
FormattingPass::Request request(const QString& transcript, Mode mode, const QString& language,
                                Destination destination = Destination::prose) {
  FormattingPass::Request r;
  r.transcript = transcript;
  r.mode = mode;
  r.languageCode = language;
  r.destination = destination;
  return r;
}

// No text model is installed.
std::shared_ptr<testing::ScriptedTextModelRunner> unreadyTextModel() {
  auto runner = std::make_shared<testing::ScriptedTextModelRunner>();
  runner->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  return runner;
}

// Text for the hand-written failure messages. Unlike PrintTo it shows each flag even when it is
// false, and writes "none" for an unset fallback, so two outcomes can be compared field by field.
std::string describe(const Outcome& o) {
  return QStringLiteral("«%1» model=%2 verbatim=%3 rejected=%4 fallback=%5")
      .arg(o.text)
      .arg(o.modelUsed)
      .arg(o.isVerbatim)
      .arg(o.rewriteRejected)
      .arg(o.modelFallback ? SmartFormattingFallbacks::toString(*o.modelFallback) : QStringLiteral("none"))
      .toStdString();
}

struct Row {
  Mode mode;
  const char* language;
  Destination destination;
  const char* transcript;
  // After the text the flags stand in the order modelUsed, isVerbatim, rewriteRejected, with an
  // optional fallback last. All three are plain booleans, so swapping two of them in a row still
  // compiles and merely changes what is expected.
  Outcome expected;
};

// The same dictations in every mode, language and destination. Hindi and "auto" never see the
// English-only steps; exact destinations get only the code rules; off leaves everything alone.
TEST(FormattingPass, ModeLanguageAndDestinationDecideTheSteps) {
  // Each dictation carries a number word and a spoken "dash dash", so one sentence shows both the
  // number step and the code rules. The English one adds report_v2.txt, a name that has to survive
  // every mode unchanged.
  const char* en = "so i need two copies of report_v2.txt by friday dash dash verbose";
  const char* hi = "mujhe do copies chahiye kal tak dash dash verbose";
  // The English "two" inside the German sentence tells the modes apart: clean leaves it as a word,
  // while smart writes 2 for prose and agentPrompt but still leaves it for terminal and
  // codeEditor.
  const char* de = "wir brauchen two kopien bis freitag dash dash verbose";
  const std::vector<Row> rows{
      {Mode::off, "en", Destination::prose, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "en", Destination::agentPrompt, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "en", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "en", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "hi", Destination::prose, hi, {"mujhe do copies chahiye kal tak dash dash verbose", false, false, false}},
      {Mode::off, "hi", Destination::agentPrompt, hi, {"mujhe do copies chahiye kal tak dash dash verbose", false, false, false}},
      {Mode::off, "hi", Destination::terminal, hi, {"mujhe do copies chahiye kal tak dash dash verbose", false, false, false}},
      {Mode::off, "hi", Destination::codeEditor, hi, {"mujhe do copies chahiye kal tak dash dash verbose", false, false, false}},
      {Mode::off, "de", Destination::prose, de, {"wir brauchen two kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::off, "de", Destination::agentPrompt, de, {"wir brauchen two kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::off, "de", Destination::terminal, de, {"wir brauchen two kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::off, "de", Destination::codeEditor, de, {"wir brauchen two kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::off, "auto", Destination::prose, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "auto", Destination::agentPrompt, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "auto", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::off, "auto", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::clean, "en", Destination::prose, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::clean, "en", Destination::agentPrompt, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::clean, "en", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::clean, "en", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::clean, "hi", Destination::prose, hi, {"mujhe 2 copies chahiye kal tak dash dash verbose", false, false, false}},
      {Mode::clean, "hi", Destination::agentPrompt, hi, {"mujhe 2 copies chahiye kal tak --verbose", false, false, false}},
      {Mode::clean, "hi", Destination::terminal, hi, {"mujhe do copies chahiye kal tak --verbose", false, false, false}},
      {Mode::clean, "hi", Destination::codeEditor, hi, {"mujhe do copies chahiye kal tak --verbose", false, false, false}},
      {Mode::clean, "de", Destination::prose, de, {"wir brauchen two kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::clean, "de", Destination::agentPrompt, de, {"wir brauchen two kopien bis freitag --verbose", false, false, false}},
      {Mode::clean, "de", Destination::terminal, de, {"wir brauchen two kopien bis freitag --verbose", false, false, false}},
      {Mode::clean, "de", Destination::codeEditor, de, {"wir brauchen two kopien bis freitag --verbose", false, false, false}},
      {Mode::clean, "auto", Destination::prose, en, {"so i need two copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::clean, "auto", Destination::agentPrompt, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::clean, "auto", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::clean, "auto", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::smart, "en", Destination::prose, en, {"So I need two copies of report_v2.txt by Friday dash dash verbose.", false, false, false}},
      {Mode::smart, "en", Destination::agentPrompt, en, {"So I need two copies of report_v2.txt by Friday --verbose.", false, false, false}},
      {Mode::smart, "en", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::smart, "en", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::smart, "hi", Destination::prose, hi, {"Mujhe 2 copies chahiye kal tak dash dash verbose.", false, false, false}},
      {Mode::smart, "hi", Destination::agentPrompt, hi, {"Mujhe 2 copies chahiye kal tak --verbose.", false, false, false}},
      {Mode::smart, "hi", Destination::terminal, hi, {"mujhe do copies chahiye kal tak --verbose", false, false, false}},
      {Mode::smart, "hi", Destination::codeEditor, hi, {"mujhe do copies chahiye kal tak --verbose", false, false, false}},
      {Mode::smart, "de", Destination::prose, de, {"wir brauchen 2 kopien bis freitag dash dash verbose", false, false, false}},
      {Mode::smart, "de", Destination::agentPrompt, de, {"wir brauchen 2 kopien bis freitag --verbose", false, false, false}},
      {Mode::smart, "de", Destination::terminal, de, {"wir brauchen two kopien bis freitag --verbose", false, false, false}},
      {Mode::smart, "de", Destination::codeEditor, de, {"wir brauchen two kopien bis freitag --verbose", false, false, false}},
      {Mode::smart, "auto", Destination::prose, en, {"So i need 2 copies of report_v2.txt by friday dash dash verbose", false, false, false}},
      {Mode::smart, "auto", Destination::agentPrompt, en, {"So i need 2 copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::smart, "auto", Destination::terminal, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
      {Mode::smart, "auto", Destination::codeEditor, en, {"so i need two copies of report_v2.txt by friday --verbose", false, false, false}},
  };
  platform::FakeLanguageRecognizer recognizer;  // "auto" stays unresolved: no guess is sure enough
  // The arguments are the tone rewriter, the deadline and the recognizer. The recognizer goes in
  // as a raw pointer to a local, so it is declared before the pass and destroyed after it; keep
  // that order.
  const FormattingPass pass(std::make_shared<LocalToneRewriter>(unreadyTextModel()), nullptr, &recognizer);
  for (const Row& row : rows) {
    const Outcome outcome = pass.run(request(QString::fromUtf8(row.transcript), row.mode, row.language, row.destination));
    // All rows share this one check, so the message has to name mode, language and destination to
    // identify the failing row. EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(outcome, row.expected) << TranscriptFormattingModes::toString(row.mode).toStdString() << " " << row.language << " "
                                     << DictationDestinations::toString(row.destination).toStdString() << ": " << describe(outcome);
  }
}

// The clean route writes numbers once: writing them again would read what the first run wrote as
// a date or a name.
TEST(FormattingPass, TheCleanRouteWritesNumbersOnce) {
  const FormattingPass pass(std::make_shared<LocalToneRewriter>(unreadyTextModel()), nullptr, nullptr);
  // Both inputs turn into something that looks like a date once the number is a digit. "we march
  // five miles" becomes "we march 5 miles", where "march 5" could be read as a day of the month,
  // and "May twenty people" becomes "May 20 people". A second number step would change these texts
  // and fail the comparison.
  const std::vector<std::pair<const char*, const char*>> rows{
      {"we march five miles", "we march 5 miles"},
      {"the fifth of May twenty people", "the fifth of May 20 people"},
  };
  for (const auto& [said, written] : rows) {
    EXPECT_EQ(pass.run(request(QString::fromUtf8(said), Mode::clean, QStringLiteral("en"))).text, QString::fromUtf8(written))
        << said;
  }
}

// A long pause after a finished sentence puts a paragraph break into the joined transcript; the
// formatting that follows keeps it, in English and in every other language.
TEST(FormattingPass, KeepsTheParagraphBreaksPlacedAtTheRecordingsSilences) {
  // The first sentence ends at 1.0 and the second starts at 3.0, so the 1.9 second silence falls
  // between them. The two silences of 0.3 seconds begin after the second sentence has ended at 4.0
  // and must not add a break.
  const std::vector<SpokenStructure::Silence> silences{{1.0, 2.9}, {4.2, 4.5}, {4.6, 4.9}};
  struct Case {
    const char* language;
    const char* first;
    const char* second;
    const char* formatted;
  };
  // The expected texts also show that the language still decides the rules on both sides of the
  // break: English raises "Monday" and keeps "two", German leaves "montag" and writes 2. The first
  // letter after the break is raised in both.
  const std::vector<Case> cases{
      {"en", "we ship on monday.", "next topic is two new hires.", "We ship on Monday.\n\nNext topic is two new hires."},
      {"de", "wir liefern am montag.", "neues thema sind two leute.", "Wir liefern am montag.\n\nNeues thema sind 2 leute."},
  };
  const FormattingPass pass;
  for (const Case& c : cases) {
    const QString joined = SpokenStructure::text({{QString::fromUtf8(c.first), 0.0, 1.0}, {QString::fromUtf8(c.second), 3.0, 4.0}}, silences);
    // Checks the premise first. If the joined text held no break, the count below would fail and
    // point at the formatter instead of at SpokenStructure; the ASSERT ends the test before that.
    ASSERT_TRUE(joined.contains("\n\n")) << joined.toStdString();
    for (Mode mode : {Mode::clean, Mode::smart}) {
      const Outcome outcome = pass.run(request(joined, mode, c.language));
      // The table holds the smart wording, so the exact text is compared for that mode alone.
      // Clean is held just to the break count below.
      if (mode == Mode::smart) {
        EXPECT_EQ(outcome.text, QString::fromUtf8(c.formatted)) << c.language;
      }
      // QString counts overlapping matches, so a break widened to three newlines would count as 2
      // and fail, as would a lost break with 0.
      EXPECT_EQ(outcome.text.count("\n\n"), 1) << c.language << " " << describe(outcome);
    }
  }
}


// Covers inputs that leave the usual route early and those that become numbered lists. A leading
// "verbatim" with its punctuation is removed and the rest returned untouched with the verbatim
// flag, even in off mode: "verbatim: dash l" gives "dash l", not "-l". Text of nothing but
// whitespace comes back as it was, newlines included.
TEST(FormattingPass, EarlyExitsAndLists) {
  struct Case {
    const char* transcript;
    Mode mode;
    const char* language;
    Destination destination;
    Outcome expected;
  };
  // Lists depend on destination as well as wording. "first, ... second, ..." is numbered for prose
  // and agentPrompt, but for the terminal it stays a sentence and loses just its last full stop.
  // "shopping list:" with a real colon splits at the commas and turns "twenty five eggs" into "1.
  // 25 eggs"; the spoken word "colon" makes no list. The agentPrompt row shows that list items
  // still get the code rules, since "dash dash force" becomes "--force".
  const std::vector<Case> cases{
      {"Verbatim, um so keep THIS", Mode::smart, "en", Destination::prose, {"um so keep THIS", false, true, false}},
      {"verbatim: dash l", Mode::off, "de", Destination::terminal, {"dash l", false, true, false}},
      {" \n  \n", Mode::smart, "en", Destination::prose, {" \n  \n", false, false, false}},
      {"Ls dash l a.", Mode::off, "en", Destination::codeEditor, {"Ls dash l a.", false, false, false}},
      {"Ls dash l a.", Mode::clean, "en", Destination::terminal, {"ls -la", false, false, false}},
      {"Ls dash l a.", Mode::smart, "en", Destination::terminal, {"ls -la", false, false, false}},
      {"first, buy milk. second, call mom.", Mode::clean, "en", Destination::terminal,
       {"first, buy milk. second, call mom", false, false, false}},
      {"shopping list: twenty five eggs, milk, bread.", Mode::smart, "en", Destination::prose,
       {"Shopping list:\n1. 25 eggs\n2. Milk\n3. Bread", false, false, false}},
      {"First, buy milk. Second, call mom.", Mode::clean, "en-GB", Destination::prose,
       {"1. Buy milk\n2. Call mom", false, false, false}},
      {"first, rename my_var. second, run it dash dash force.", Mode::smart, "en", Destination::agentPrompt,
       {"1. Rename my_var\n2. Run it --force", false, false, false}},
      {"shopping list colon first eggs", Mode::smart, "en", Destination::prose,
       {"shopping list colon first eggs", false, false, false}},
      {"Erstens, Milch kaufen. Zweitens, Brot.", Mode::smart, "de", Destination::prose,
       {"1. Milch kaufen\n2. Brot", false, false, false}},
  };
  const FormattingPass pass;
  for (const Case& c : cases) {
    FormattingPass::Request r = request(QString::fromUtf8(c.transcript), c.mode, c.language, c.destination);
    // The next test shows that veryCasual lowers sentence starts and drops the last full stop.
    // Items such as "1. Buy milk" keeping their capital therefore prove that the tone was skipped.
    r.tone = TranscriptTone::veryCasual;  // a made list never gets a tone
    const Outcome outcome = pass.run(r);
    EXPECT_EQ(outcome, c.expected) << c.transcript << " gave " << describe(outcome);
  }
}

// One request is changed step by step, so each check builds on the settings before it. With
// counted lists off the sentence stays a sentence; professional leaves it alone as there is no
// rewriter to ask, and veryCasual gives "first, buy milk. second, call mom". The last check still
// carries veryCasual, yet agentPrompt returns the text with its capitals and full stop.
TEST(FormattingPass, CountedListsFollowTheSwitchAndToneFollowsTheRequest) {
  FormattingPass::Request r = request("First, buy milk. Second, call mom.", Mode::smart, "en");
  r.makesCountedLists = false;
  r.tone = TranscriptTone::professional;
  EXPECT_EQ(FormattingPass().run(r).text, "First, buy milk. Second, call mom.");
  r.tone = TranscriptTone::veryCasual;
  EXPECT_EQ(FormattingPass().run(r).text, "first, buy milk. second, call mom");
  r.destination = Destination::agentPrompt;
  EXPECT_EQ(FormattingPass().run(r).text, "First, buy milk. Second, call mom.");
}

// rulesOnly formats its first argument and takes the settings from the request, which is why the
// request's own transcript can be empty. The same German sentence passes unchanged in clean mode,
// and gains its capital and the digit 3 in smart mode.
TEST(FormattingPass, RulesOnlyEnhancesOnlyInSmartMode) {
  FormattingPass::Request r = request("", Mode::clean, "de");
  EXPECT_EQ(FormattingPass::rulesOnly("ich habe three katzen.", r), "ich habe three katzen.");
  r.mode = Mode::smart;
  EXPECT_EQ(FormattingPass::rulesOnly("ich habe three katzen.", r), "Ich habe 3 katzen.");
  // The context is the text in front of the dictation. As it ends in a comma, the dictation
  // continues a sentence, so the leading "Ich" is lowered to "ich", and no full stop is added.
  r.context = QString("Gestern,");
  EXPECT_EQ(FormattingPass::rulesOnly("Ich habe three katzen", r), "ich habe 3 katzen");
}

// ---- The whole text through the text model ------------------------------------------------------

// The pass as the dictation builds it with the system formatter over a scripted text model.
struct ModelRig {
  // Shared with the formatter that polished() creates, so answers queued here reach the pass, and
  // the requests it makes can be read back from the same object.
  std::shared_ptr<testing::ScriptedTextModelRunner> runner = std::make_shared<testing::ScriptedTextModelRunner>();
  // The pass needs this to ask the text model at all: the "no racer" case further down passes null
  // instead and expects no call.
  std::shared_ptr<AsyncDeadline> deadline =
      std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polishTest"), std::make_shared<platform::BootTimeClock>());

  // Without a tone rewriter or recognizer, a call counted on the runner can come only from the
  // formatter in the request.
  FormattingPass pass() const { return FormattingPass(nullptr, deadline, nullptr); }
  // Two settings beyond smart mode open the model route: a formatter in model, and vornPolish as
  // the English formatter. With cleanupRules English text would not reach the model, though German
  // would.
  FormattingPass::Request polished(const QString& transcript, const QString& language = QStringLiteral("en")) const {
    FormattingPass::Request r = request(transcript, Mode::smart, language);
    r.model = std::make_shared<LocalTextModelFormatter>(runner);
    r.englishFormatter = FormattingPass::EnglishFormatter::vornPolish;
    return r;
  }
};

// Wraps an answer in the JSON object the scripted model replies with, for example {"text":"Nobody
// came."}. Building it through QJsonDocument keeps quotes and line breaks in an answer properly
// escaped.
QString formatterRecord(const QString& text) {
  return QString::fromUtf8(QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact));
}

// The answer differs from the dictation only in capitals and the full stop, so the guard accepts
// it and modelUsed is set. The request the runner recorded is then checked: the dictation comes
// first in the prompt, followed by a blank line and the demand for JSON.
TEST(FormattingPass, TheTextModelsAnswerIsKeptWhenTheGuardFindsTheDictationInIt) {
  ModelRig rig;
  rig.runner->script({formatterRecord("We can ship it on Friday.")});
  const Outcome outcome = rig.pass().run(rig.polished("we can ship it on friday"));
  EXPECT_EQ(outcome, Outcome("We can ship it on Friday.", true, false, false)) << describe(outcome);
  // Must be an ASSERT, because front() on an empty container is undefined.
  ASSERT_EQ(rig.runner->requests().size(), 1u);
  const TextGenerationRequest asked = rig.runner->requests().front();
  EXPECT_EQ(asked.instructions, LocalTextModelFormatter::instructions);
  EXPECT_TRUE(asked.prompt.startsWith("we can ship it on friday\n\nRespond with a JSON object")) << asked.prompt.toStdString();
  EXPECT_EQ(asked.maximumResponseTokens, 128);
}

// An answer the guard refuses is replaced by the rules' text, which then takes the pass's own
// steps (written forms, punctuation, the guard) like the model's would have: the outcome is the
// rule route's text, no model in it, and it says the model's answer was unsafe.
TEST(FormattingPass, ATextModelAnswerTheGuardRefusesLeavesTheRulesText) {
  const QString said = QStringLiteral("we can ship it on friday");
  // Two ways to alter what was said: the first answer turns "can" into "cannot", the second adds a
  // date that was not dictated.
  for (const char* answer : {"We cannot ship it on Friday.", "We can ship it on Friday, the 13th."}) {
    // A fresh rig for each answer, so that neither a queued answer nor a recorded request carries
    // over from the round before.
    ModelRig rig;
    rig.runner->script({formatterRecord(QString::fromUtf8(answer))});
    // The expected text comes from running the same request with no model, which ties the two
    // routes together: they may differ only in the recorded fallback.
    FormattingPass::Request withoutModel = rig.polished(said);
    withoutModel.model = nullptr;
    const Outcome outcome = rig.pass().run(rig.polished(said));
    EXPECT_EQ(outcome, Outcome(rig.pass().run(withoutModel).text, false, false, false, SmartFormattingFallback::unsafeOutput()))
        << answer << ": " << describe(outcome);
    // Comparing the routes with each other would also pass if both were wrong in the same way, so
    // the text is pinned literally too.
    EXPECT_EQ(outcome.text, "We can ship it on Friday.");
  }
}

// Written forms read a second time make «the fifth of May 20 people» a date: the pass's guard
// refuses that rewrite of the text that came back, and the rules' text alone goes on, marked
// rejected, with the model's answer noted as unsafe.
TEST(FormattingPass, AModelRouteTextThePassesGuardRefusesLeavesTheRulesAloneMarkedRejected) {
  // Two refusals happen in one run. "Nobody came." has nothing of the dictation in it, so the
  // rules' text replaces it and unsafeOutput is recorded. That text already reads "May 20 people",
  // and writing numbers again makes the date the second guard rejects. The expectation therefore
  // applies WrittenForms once and then rulesOnly, with rewriteRejected set.
  const QString said = QStringLiteral("the fifth of May twenty people");
  ModelRig rig;
  rig.runner->script({formatterRecord("Nobody came.")});
  const FormattingPass::Request r = rig.polished(said);
  const Outcome outcome = rig.pass().run(r);
  EXPECT_EQ(outcome, Outcome(FormattingPass::rulesOnly(WrittenForms::apply(said), r), false, false, true,
                             SmartFormattingFallback::unsafeOutput()))
      << describe(outcome);
  // The refusals do not lead to a second question to the model.
  EXPECT_EQ(rig.runner->generateCount(), 1);
}

// The engine's own fallback text takes the pass's steps like the model's would: with no model
// ready the text is the rule route's, and the outcome says the model was not there to ask.
TEST(FormattingPass, AnUnreadyTextModelLeavesTheRuleRoutesText) {
  const QString said = QStringLiteral("so i need two copies of the report by friday");
  ModelRig rig;
  // Takes effect although the formatter is created later, because polished() hands it this same
  // runner.
  rig.runner->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  FormattingPass::Request withoutModel = rig.polished(said);
  withoutModel.model = nullptr;
  const Outcome outcome = rig.pass().run(rig.polished(said));
  EXPECT_EQ(outcome, Outcome(rig.pass().run(withoutModel).text, false, false, false,
                             SmartFormattingFallback::modelUnavailable(LocalIntelligenceAvailability::modelNotReady)))
      << describe(outcome);
  // Availability is looked at before generating, so a model that is not ready gets no request.
  EXPECT_EQ(rig.runner->generateCount(), 0);
}

// Starts each case from a request that would reach the model and changes one thing, or two for
// German with the clean-up rules, to show which conditions close the route. That German case is
// still asked: the choice of English formatter has no effect on other languages.
TEST(FormattingPass, TheTextModelIsAskedOnlyForSmartNonHindiTextItMayPolish) {
  struct Case {
    const char* what;
    // Edits the finished request in place, so it can override what polished() has set.
    std::function<void(FormattingPass::Request&)> change;
    bool withRacer;
    bool asked;
  };
  const std::vector<Case> cases{
      {"smart English", [](FormattingPass::Request&) {}, true, true},
      {"smart German", [](FormattingPass::Request& r) { r.languageCode = "de"; }, true, true},
      {"smart auto", [](FormattingPass::Request& r) { r.languageCode = "auto"; }, true, true},
      {"English kept for the clean-up rules",
       [](FormattingPass::Request& r) { r.englishFormatter = FormattingPass::EnglishFormatter::cleanupRules; }, true, false},
      {"German with the clean-up rules chosen",
       [](FormattingPass::Request& r) {
         r.languageCode = "de";
         r.englishFormatter = FormattingPass::EnglishFormatter::cleanupRules;
       },
       true, true},
      {"Hindi", [](FormattingPass::Request& r) { r.languageCode = "hi"; }, true, false},
      {"clean", [](FormattingPass::Request& r) { r.mode = Mode::clean; }, true, false},
      {"terminal", [](FormattingPass::Request& r) { r.destination = Destination::terminal; }, true, false},
      {"no racer", [](FormattingPass::Request&) {}, false, false},
  };
  for (const Case& c : cases) {
    ModelRig rig;
    rig.runner->script({formatterRecord("We can ship it on Friday.")});
    FormattingPass::Request r = rig.polished("we can ship it on friday");
    // Has to come after polished() and before the run, or the case would test the unchanged
    // request.
    c.change(r);
    const FormattingPass pass(nullptr, c.withRacer ? rig.deadline : nullptr, nullptr);
    const Outcome outcome = pass.run(r);
    // Rows that do ask are checked for the call alone. The scripted answer is the same English
    // sentence for each language, and whether it is accepted is left to the tests above.
    EXPECT_EQ(rig.runner->generateCount(), c.asked ? 1 : 0) << c.what;
    if (!c.asked) {
      // A model that was not meant to be asked is no failure, so no fallback may be reported.
      EXPECT_FALSE(outcome.modelFallback) << c.what;
    }
  }
}

// The request is in clean mode and has no formatter in model, so the single call must come from
// the tone rewriter; the instructions and the "Context: Email." line confirm it. The outcome is
// discarded, since the subject is what gets asked and not whether the answer is kept.
TEST(FormattingPass, TheToneRewriterIsAskedForTheProfessionalTone) {
  ModelRig rig;
  rig.runner->script({formatterRecord("I am going to send it tomorrow.")});
  const FormattingPass pass(std::make_shared<LocalToneRewriter>(rig.runner), rig.deadline, nullptr);
  FormattingPass::Request r = request("gonna send it tmrw", Mode::clean, "en");
  r.tone = TranscriptTone::professional;
  r.toneContext = ToneContext::email;
  (void)pass.run(r);
  ASSERT_EQ(rig.runner->requests().size(), 1u);
  EXPECT_EQ(rig.runner->requests().front().instructions, LocalToneRewriter::instructions);
  EXPECT_TRUE(rig.runner->requests().front().prompt.startsWith("Context: Email.\nMessage: gonna send it tmrw\n\n"));
}

}  // namespace
}  // namespace pellumar
