/*
 * Pins down the rule-based text enhancement: spoken text goes in, and the tidied text comes back
 * with a description of the counted changes. The first tests run the whole path through enhance(),
 * where mode, language and preceding context decide which steps apply. Later ones call the number
 * and sentence steps directly, on a string they edit in place, and the guard that compares a
 * candidate with its original. The preferences test covers how the chosen mode is stored and read
 * back.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"
#include "pellumar/core/text/enhance/VornIntelligencePreferences.h"

namespace pellumar {
namespace {

using IntelligenceMode = VornIntelligenceMode;

// Each row fixes the text and the exact summary. The summary counts what a step handled, not what
// it altered: "Hello. World." comes back unchanged yet reports 2 sentence starts. Text with no
// sentence end, such as "hello world", keeps its small first letter.
TEST(VornIntelligenceEngine, EnhancesAndDescribesWhatItDid) {
  struct Case {
    const char* text;
    IntelligenceMode mode;
    const char* language;
    // The text before the insertion point. It matters in contextAware mode: the same "And bought
    // milk" with the same context is left alone under format.
    std::optional<QString> context;
    VornIntelligenceResult expected;
  };
  // Joining runs before capitalizing. "And bought milk." is first lowered to "and" as a
  // continuation, then raised again because the full stop makes it a sentence, so both counts
  // appear. Context ending in a comma and blanks still joins, context ending in "Done." does not,
  // and "Bought" is not a word that joins.
  const std::vector<Case> cases{
      {"", IntelligenceMode::contextAware, "en", QString("x"), {"", false, ""}},
      {"hello world.", IntelligenceMode::off, "en", std::nullopt, {"hello world.", false, ""}},
      {"hello world", IntelligenceMode::format, "en", std::nullopt, {"hello world", false, ""}},
      {"hello world.", IntelligenceMode::format, "en", std::nullopt, {"Hello world.", false, "capitalized 1 sentence start(s)"}},
      {"Hello. World.", IntelligenceMode::format, "en", std::nullopt, {"Hello. World.", false, "capitalized 2 sentence start(s)"}},
      {"mere paas two cats hain.", IntelligenceMode::format, "hi", std::nullopt,
       {"Mere paas 2 cats hain.", false, "capitalized 1 sentence start(s), formatted 1 number(s)"}},
      {"see e.g. this, etc. and more", IntelligenceMode::format, "en", std::nullopt,
       {"See e.g. this, etc. and more", false, "capitalized 1 sentence start(s)"}},
      {"And bought milk", IntelligenceMode::contextAware, "en", QString("I went to the store"),
       {"and bought milk", false, "joined 1 sentence fragment(s) with context"}},
      {"And bought milk.", IntelligenceMode::contextAware, "en", QString("I went to the store"),
       {"And bought milk.", false, "joined 1 sentence fragment(s) with context, capitalized 1 sentence start(s)"}},
      {"And bought milk", IntelligenceMode::format, "en", QString("I went to the store"), {"And bought milk", false, ""}},
      {"Then I left", IntelligenceMode::contextAware, "en", QString("I went to the store,  "),
       {"then I left", false, "joined 1 sentence fragment(s) with context"}},
      {"Then I left", IntelligenceMode::contextAware, "en", QString("Done."), {"Then I left", false, ""}},
      {"Bought milk", IntelligenceMode::contextAware, "en", QString("I went"), {"Bought milk", false, ""}},
      {"es ist gut .  ja", IntelligenceMode::format, "de", std::nullopt,
       {"Es ist gut. Ja", false, "capitalized 2 sentence start(s), collapsed 1 whitespace run(s)"}},
      {"one of them, no one, two hundred and five thousand", IntelligenceMode::format, "fr", std::nullopt,
       {"one of them, no one, two hundred and five thousand", false, ""}},
      {"I have three cats", IntelligenceMode::format, "de", std::nullopt, {"I have 3 cats", false, "formatted 1 number(s)"}},
      {"(three), x", IntelligenceMode::format, "de", std::nullopt, {"(3), x", false, "formatted 1 number(s)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VornIntelligenceEngine::enhance(QString::fromUtf8(c.text), c.mode, c.language, c.context), c.expected) << c.text;
  }
}

// Going through enhance() shows that the steps together squeeze the double blank in "dann  three"
// but leave both the single and the double line break standing.
TEST(VornIntelligenceEngine, NumberFormattingKeepsTheLineBreaks) {
  // Paragraph breaks of a German dictation (placed at the recording's long pauses) survive.
  const VornIntelligenceResult result =
      VornIntelligenceEngine::enhance("wir brauchen zwei Tische.\n\ndann  three Stühle.\nEnde.", IntelligenceMode::format, "de", std::nullopt);
  EXPECT_EQ(result.text, QString::fromUtf8("Wir brauchen zwei Tische.\n\nDann 3 Stühle.\nEnde."));
  EXPECT_FALSE(result.wasRejected);

  // Blanks around a line break go, the breaks themselves stay: the three breaks before "ten" are
  // still three afterwards. The return value is the number of words turned into digits.
  QString lines = "two\n   four  \n\n\nten";
  EXPECT_EQ(VornIntelligenceEngine::formatNumbers(lines), 3);
  EXPECT_EQ(lines, "2\n4\n\n\n10");
  // A number word followed by a scale word is left alone, and a line break between them does not
  // separate them; otherwise this would read "2\nhundred".
  QString scaled = "two\nhundred";
  EXPECT_EQ(VornIntelligenceEngine::formatNumbers(scaled), 0);
}

// Two added words pass ("at noon") and three do not ("at the cafe"), unless the context already
// holds them. Numbers are compared by value, so "three" equals "3", while 4 in place of 3 is
// refused. A new number is accepted when the context contains it, as with 7.
TEST(VornIntelligenceEngine, GuardRefusesNewWordsAndChangedNumbers) {
  struct Case {
    const char* original;
    const char* candidate;
    std::optional<QString> context;
    bool accepted;
  };
  const std::vector<Case> cases{
      {"we met", "We met.", std::nullopt, true},
      {"we met", "we met at the cafe", std::nullopt, false},
      {"we met", "we met at noon", std::nullopt, true},
      {"we met", "we met at the cafe", QString("at the cafe"), true},
      {"send 3 boxes", "send 4 boxes", std::nullopt, false},
      {"send three boxes", "send 3 boxes", std::nullopt, true},
      {"send three boxes", "send 4 boxes", std::nullopt, false},
      {"room 12", "room 12 and 7", QString("7"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VornIntelligenceEngine::meaningGuard(c.original, c.candidate, c.context, "en"), c.accepted) << c.candidate;
  }
}

TEST(VornIntelligencePreferences, ReadsOnlyKnownModesAndWritesTheRawValue) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(VornIntelligencePreferences::load(defaults), IntelligenceMode::off);
  // The stored name is matched with its case, so "Format" is unknown and falls back to off, as an
  // empty store does.
  defaults.setString(VornIntelligencePreferences::modeKey, "Format");
  EXPECT_EQ(VornIntelligencePreferences::load(defaults), IntelligenceMode::off);
  VornIntelligencePreferences::save(IntelligenceMode::contextAware, defaults);
  // The key is spelled out here instead of taken from modeKey, so changing the constant fails this
  // test before it can lose a saved choice.
  EXPECT_EQ(defaults.stringValue("Pellumar.vornIntelligence.mode"), QString("contextAware"));
  EXPECT_EQ(VornIntelligencePreferences::load(defaults), IntelligenceMode::contextAware);
}

// Whether an abbreviation ends the text so far is read from its end alone: the sentence starts
// after an abbreviation stay as spoken wherever they are, however long the text before.
TEST(VornIntelligenceEngine, SentenceStartsAfterAbbreviationsStayAsSpoken) {
  // 300 repeats of 8 characters put 2400 characters before the abbreviation.
  const QString longLead = QStringLiteral("we met. ").repeated(300);
  struct Case {
    QString text;
    QString expected;
  };
  // The match looks at the last characters, even inside a longer word: "bae.g." ends in "e.g." and
  // keeps "next" small, while "bag.g." ends in "g.g." and gets "Next". Case is ignored, and tabs
  // and repeated blanks stay as they are, since collapsing them is not part of this step.
  const std::vector<Case> cases{
      {"see e.g. this", "See e.g. this"},
      {"see E.G. this", "See E.G. this"},
      {"see i.e.\tthis", "See i.e.\tthis"},
      {"at 5 p.m.   then", "At 5 p.m.   then"},
      {"e.g. more", "E.g. more"},
      {"bae.g. next", "Bae.g. next"},
      {"bag.g. next", "Bag.g. Next"},
      {"go. next", "Go. Next"},
      {". next", ". Next"},
      {longLead + "and etc. next", "We met. " + QStringLiteral("We met. ").repeated(299) + "And etc. next"},
  };
  for (const Case& c : cases) {
    // formatSentences edits its argument, so it works on a copy of the constant row.
    QString text = c.text;
    VornIntelligenceEngine::formatSentences(text, QStringLiteral("en"));
    EXPECT_EQ(text, c.expected) << c.text.left(60).toStdString();
  }
}

}  // namespace
}  // namespace pellumar
