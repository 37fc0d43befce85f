#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/SpokenStructure.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"

namespace pellumar {

inline void PrintTo(const FormattingPass::Outcome& o, std::ostream* out) {
  *out << '"' << o.text.toStdString() << '"' << (o.modelUsed ? " modelUsed" : "") << (o.isVerbatim ? " verbatim" : "")
       << (o.rewriteRejected ? " rejected" : "");
}

namespace {

using Mode = TranscriptFormattingMode;
using Destination = DictationDestination;
using Outcome = FormattingPass::Outcome;

FormattingPass::Request request(const QString& transcript, Mode mode, const QString& language,
                                Destination destination = Destination::prose) {
  FormattingPass::Request r;
  r.transcript = transcript;
  r.mode = mode;
  r.languageCode = language;
  r.destination = destination;
  return r;
}

std::string describe(const Outcome& o) {
  return QStringLiteral("«%1» model=%2 verbatim=%3 rejected=%4")
      .arg(o.text)
      .arg(o.modelUsed)
      .arg(o.isVerbatim)
      .arg(o.rewriteRejected)
      .toStdString();
}

struct Row {
  Mode mode;
  const char* language;
  Destination destination;
  const char* transcript;
  Outcome expected;
};

// The same dictations in every mode, language and destination. Hindi and "auto" never see the
// English-only steps; exact destinations get only the code rules; off leaves everything alone.
TEST(FormattingPass, ModeLanguageAndDestinationDecideTheSteps) {
  const char* en = "so i need two copies of report_v2.txt by friday dash dash verbose";
  const char* hi = "mujhe do copies chahiye kal tak dash dash verbose";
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
  const FormattingPass pass(std::make_shared<AppleToneRewriter>(), nullptr, &recognizer);
  for (const Row& row : rows) {
    const Outcome outcome = pass.run(request(QString::fromUtf8(row.transcript), row.mode, row.language, row.destination));
    EXPECT_EQ(outcome, row.expected) << TranscriptFormattingModes::toString(row.mode).toStdString() << " " << row.language << " "
                                     << DictationDestinations::toString(row.destination).toStdString() << ": " << describe(outcome);
  }
}

// The clean route writes numbers once: writing them again would read what the first run wrote as
// a date or a name.
TEST(FormattingPass, TheCleanRouteWritesNumbersOnce) {
  const FormattingPass pass(std::make_shared<AppleToneRewriter>(), nullptr, nullptr);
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
  const std::vector<SpokenStructure::Silence> silences{{1.0, 2.9}, {4.2, 4.5}, {4.6, 4.9}};
  struct Case {
    const char* language;
    const char* first;
    const char* second;
    const char* formatted;
  };
  const std::vector<Case> cases{
      {"en", "we ship on monday.", "next topic is two new hires.", "We ship on Monday.\n\nNext topic is two new hires."},
      {"de", "wir liefern am montag.", "neues thema sind two leute.", "Wir liefern am montag.\n\nNeues thema sind 2 leute."},
  };
  const FormattingPass pass;
  for (const Case& c : cases) {
    const QString joined = SpokenStructure::text({{QString::fromUtf8(c.first), 0.0, 1.0}, {QString::fromUtf8(c.second), 3.0, 4.0}}, silences);
    ASSERT_TRUE(joined.contains("\n\n")) << joined.toStdString();
    for (Mode mode : {Mode::clean, Mode::smart}) {
      const Outcome outcome = pass.run(request(joined, mode, c.language));
      if (mode == Mode::smart) {
        EXPECT_EQ(outcome.text, QString::fromUtf8(c.formatted)) << c.language;
      }
      EXPECT_EQ(outcome.text.count("\n\n"), 1) << c.language << " " << describe(outcome);
    }
  }
}


TEST(FormattingPass, EarlyExitsAndLists) {
  struct Case {
    const char* transcript;
    Mode mode;
    const char* language;
    Destination destination;
    Outcome expected;
  };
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
    r.tone = TranscriptTone::veryCasual;  // a made list never gets a tone
    const Outcome outcome = pass.run(r);
    EXPECT_EQ(outcome, c.expected) << c.transcript << " gave " << describe(outcome);
  }
}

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

TEST(FormattingPass, RulesOnlyEnhancesOnlyInSmartMode) {
  FormattingPass::Request r = request("", Mode::clean, "de");
  EXPECT_EQ(FormattingPass::rulesOnly("ich habe three katzen.", r), "ich habe three katzen.");
  r.mode = Mode::smart;
  EXPECT_EQ(FormattingPass::rulesOnly("ich habe three katzen.", r), "Ich habe 3 katzen.");
  r.context = QString("Gestern,");
  EXPECT_EQ(FormattingPass::rulesOnly("Ich habe three katzen", r), "ich habe 3 katzen");
}

}  // namespace
}  // namespace pellumar
