#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"

#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

struct CommandCase {
  const char* input;
  const char* language;
  const char* expected;
  int count;  // -1: not checked
};

void expectCases(std::initializer_list<CommandCase> cases) {
  for (const CommandCase& c : cases) {
    const InstantRefineResult result =
        LocalVoiceCommandEngine::apply(QString::fromUtf8(c.input), QString::fromUtf8(c.language), true);
    EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.language << ": " << c.input;
    if (c.count >= 0) {
      EXPECT_EQ(result.correctionCount, c.count) << c.input;
    }
    EXPECT_FALSE(result.wasRejected) << c.input;
  }
}

TEST(LocalVoiceCommandEngineTest, SwitchedOffOrEmptyLeavesTheTextAlone) {
  const QString spoken = QStringLiteral("hello comma world\u200B");
  EXPECT_EQ(LocalVoiceCommandEngine::apply(spoken, "en", false), (InstantRefineResult{spoken, 0, false}));
  EXPECT_EQ(LocalVoiceCommandEngine::apply(QString(), "en", true), (InstantRefineResult{QString(), 0, false}));
}

TEST(LocalVoiceCommandEngineTest, PunctuationAbsorbsOneRecognisedMarkButNotARun) {
  expectCases({
      {"hello comma how are you question mark", "en", "hello, how are you?", 2},
      {"hello comma, world", "en", "hello, world", 1},
      {"hello world exclamation mark!!", "en", "hello world!!!", 1},
      {"Stop full stop Go on period", "en", "Stop. Go on.", 2},
      {"one colon two semicolon three ellipsis", "en", "one : two ; three …", 3},
  });
}

TEST(LocalVoiceCommandEngineTest, LineBreaksTakeAFollowingTerminatorBeforeThem) {
  expectCases({
      {"first line new line. second", "en", "first line.\nsecond", 1},
      {"one new paragraph new paragraph new paragraph two", "en", "one\n\ntwo", 3},
      {"Hi there new paragraph thanks", "en", "Hi there\n\nthanks", 1},
      {"a tab key b", "en", "a\tb", 1},
      {"tab key x", "en", "x", 1},
  });
}

// A recogniser writes the pause around a spoken mark or line break as a comma or a full stop of its
// own («Dear John, new line, thanks»): the spoken mark takes its place, and a line break neither
// keeps the comma after it nor doubles a sentence end already written.
TEST(LocalVoiceCommandEngineTest, TheRecognisersPauseMarksGiveWayToTheSpokenOnes) {
  expectCases({
      {"It was great, exclamation mark.", "en", "It was great!", 1},
      {"So what do you think, question mark?", "en", "So what do you think?", 1},
      {"I'll be there at 5, period.", "en", "I'll be there at 5.", 1},
      {"I'll be there. Period.", "en", "I'll be there.", 1},
      {"Dear John, colon", "en", "Dear John:", 1},
      {"hello, comma world", "en", "hello, world", 1},
      {"Dear John, new line, thanks for the update.", "en", "Dear John,\nthanks for the update.", 1},
      {"Okay, new paragraph, let's talk.", "en", "Okay,\n\nlet's talk.", 1},
      {"Okay, new paragraph. Let's talk.", "en", "Okay.\n\nLet's talk.", 1},
      {"Hi there. New line. How are you?", "en", "Hi there.\nHow are you?", 1},
      {"stop period new line. next", "en", "stop.\nnext", 2},
      {"你好，逗号世界", "zh", "你好，世界", 1},
      // Marks the speaker asked for stay, and so do a run of marks and a comma before a line.
      {"hello comma comma world", "en", "hello,, world", 2},
      {"wait... comma go", "en", "wait..., go", 1},
      {"apples comma new line pears", "en", "apples,\npears", 2},
      // The recogniser's full stop after a spoken break gives way to a mark the speaker said before it.
      {"okay comma new paragraph. next", "en", "okay,\n\nnext", 2},
      {"Dear John comma new line. thanks", "en", "Dear John,\nthanks", 2},
      {"wait question mark new line. go", "en", "wait?\ngo", 2},
      {"Really? Exclamation mark", "en", "Really?!", 1},
      {"for example e.g. comma apples", "en", "for example e.g., apples", 1},
      {"We moved to the U.S. period", "en", "We moved to the U.S.", 1},
  });
}

TEST(LocalVoiceCommandEngineTest, EscapedAndNounUsesStayWords) {
  expectCases({
      {"this is literally comma", "en", "this is comma", 0},
      {"literally fire emoji please", "en", "fire emoji please", 0},
      {"literally commas here", "en", "commas here", 0},
      {"literally question  mark", "en", "literally?", 1},
      {"the comma is wrong", "en", "the comma is wrong", 0},
      {"a comma", "en", "a comma", 0},
      {"period of time", "en", "period of time", 0},
      {"dot products are useful", "en", "dot products are useful", 0},
      {"write the word comma", "en", "write the word comma", 0},
      {"add a comma after the name", "en", "add a comma after the name", 0},
      {"type a period", "en", "type a.", 1},
      {"the sigmoid colon", "en", "the sigmoid colon", 0},
  });
}

// A command word after a word that makes it a noun stays a word in any case and after any white
// space, also after a character beyond ASCII that matches a letter caselessly («thiſ» is «this»);
// inside a longer word («bathe») the word before is no such word.
TEST(LocalVoiceCommandEngineTest, NounUsesAreFoundWhateverTheirCaseBlanksAndNeighbours) {
  expectCases({
      {"THE\tCOMMA is wrong", "en", "THE\tCOMMA is wrong", 0},
      {"x-the comma stays", "en", "x-the comma stays", 0},
      {"the word\n  period stays", "en", "the word\nperiod stays", 0},
      {"thi\u017f comma stays", "en", "thi\u017f comma stays", 0},
      {"bathe comma here", "en", "bathe, here", 1},
      {"the comma, then another period", "en", "the comma, then another period", 0},
  });
}

// The blanks before a mark, before and after a line break and around a joining symbol go, as
// many and of whichever kind.
TEST(LocalVoiceCommandEngineTest, BlanksAroundMarksAndLineBreaksGo) {
  expectCases({
      {"hello \t comma world", "en", "hello, world", 1},
      {"a  \t new line \t b", "en", "a\nb", 1},
      {"one \t\n  two", "en", "one\ntwo", 0},
  });
}

TEST(LocalVoiceCommandEngineTest, JoiningSymbolsAndPairs) {
  expectCases({
      {"well dash known", "en", "well-known", 1},
      {"well hyphen known", "en", "well -known", 1},
      {"git push dash dash force", "en", "git push ---", 1},
      {"quote hello unquote", "en", "“hello”", 2},
      {"open paren hello close paren", "en", "( hello )", 2},
      {"I have 50 percent", "en", "I have 50%", 1},
      {"price dollar sign 5 euro sign 3", "en", "price $5 €3", 2},
      {"path slash to backslash file", "en", "path/to\\file", 2},
      {"a plus sign b equals sign c", "en", "a+b=c", 2},
  });
}

TEST(LocalVoiceCommandEngineTest, SpanCommands) {
  expectCases({
      {"all caps on hello world all caps off done", "en", "HELLO WORLD done", 1},
      {"all caps on never closed", "en", "all caps on never closed", 0},
      {"camel case get user name", "en", "getUserName", 1},
      {"snake case get user name", "en", "get_user_name", 1},
      {"foo no space bar", "en", "foobar", 1},
      {"camel case get user\nnext line", "en", "getUser\nnext line", 1},
  });
}

TEST(LocalVoiceCommandEngineTest, WrittenAndSpokenAddresses) {
  expectCases({
      {"user@example.com dash test", "en", "user@example.com-test", 1},
      {"write to Ann.Lee@Example.org slash docs", "en", "write to Ann.Lee@Example.org/docs", 1},
      {"my email is john dot smith at example dot com", "en", "my email is john.smith@example.com", 0},
      // The address words are not looked for in other languages.
      {"john dot smith at example dot com", "de", "john.smith at example.com", 2},
  });
}

TEST(LocalVoiceCommandEngineTest, OtherLanguages) {
  expectCases({
      {"你好逗号世界", "zh", "你好，世界", 1},
      {"hola coma que tal", "es", "hola, que tal", 1},
      {"bonjour virgule ça va point d'interrogation", "fr", "bonjour, ça va?", 2},
      {"thinking emaji", "hi", "🤔", 1},
      {"sochne vaala emoji", "hi", "🤔", 1},
      {"مرحبا فاصلة عالم", "ar", "مرحبا، عالم", 1},
      // English-only commands are not translated for other codes, but work in every language.
      {"thinking emaji", "en", "thinking emaji", 0},
  });
}

TEST(LocalVoiceCommandEngineTest, PassMarkersInTheInputNeverSurvive) {
  const QString input = QStringLiteral("x\uE000y\u200Bz\uE001, \uE002.\uE003\uE004");
  EXPECT_EQ(LocalVoiceCommandEngine::apply(input, "en", true), (InstantRefineResult{"xyz,.", 0, false}));
}

TEST(LocalVoiceCommandEngineTest, EscapedPhraseKeepsTheSpokenCase) {
  EXPECT_EQ(LocalVoiceCommandEngine::protectEscapedPhrases("say Literally Comma now"),
            QStringLiteral("say C\u200Bomma now"));
  EXPECT_EQ(LocalVoiceCommandEngine::protectEscapedPhrases("nothing to escape"), QStringLiteral("nothing to escape"));
}

// Phrases are looked for from the places of their first word's first character in the folded
// text: a command word in capitals, at the very start or end, right after a line break or a mark,
// inside a longer word, and one whose first character is not ASCII, each as the full search finds.
TEST(LocalVoiceCommandEngineTest, CommandWordsAreFoundWhereverTheyStand) {
  expectCases({
      {"COMMA hello", "en", ", hello", -1},
      {"hello COMMA", "en", "hello,", 1},
      {"hello\ncomma world", "en", "hello\n, world", -1},
      {"(comma) world", "en", "(,) world", -1},
      {"commas and periods", "en", "commas and periods", 0},
      {"c", "en", "c", 0},
      {"\u4f60\u597d\u9017\u53f7", "zh", "\u4f60\u597d\uff0c", 1},
      {"\u0645\u0631\u062d\u0628\u0627 \u0641\u0627\u0635\u0644\u0629", "ar", "\u0645\u0631\u062d\u0628\u0627\u060c", 1},
  });
}

}  // namespace
}  // namespace pellumar
