#include "pellumar/core/text/refine/InstantRefineEngine.h"

#include <gtest/gtest.h>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/refine/InstantRefinePreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeLanguageRecognizer.h"

namespace pellumar {
namespace {

struct RefineCase {
  const char* input;
  const char* language;
  const char* expected;
  int count;  // -1: not checked
  bool rejected = false;
};

void expectCases(InstantRefineMode mode, std::initializer_list<RefineCase> cases) {
  for (const RefineCase& c : cases) {
    const InstantRefineResult result =
        InstantRefineEngine::refine(QString::fromUtf8(c.input), mode, QString::fromUtf8(c.language));
    EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.language << ": " << c.input;
    if (c.count >= 0) {
      EXPECT_EQ(result.correctionCount, c.count) << c.input;
    }
    EXPECT_EQ(result.wasRejected, c.rejected) << c.input;
  }
}

TEST(InstantRefineEngineTest, OffOrEmptyOrAlreadyCleanComesBackUntouched) {
  expectCases(InstantRefineMode::off, {{"um the the cat", "en", "um the the cat", 0}});
  expectCases(InstantRefineMode::clean, {
                                            {"", "en", "", 0},
                                            {"Nothing to do here.", "en", "Nothing to do here.", 0},
                                            {"Ends with one space, then. Fine", "en", "Ends with one space, then. Fine", 0},
                                        });
}

TEST(InstantRefineEngineTest, RestartsHesitationsAndDoubles) {
  expectCases(InstantRefineMode::clean,
              {
                  {"the the cat", "en", "The cat", 2},
                  {"I want to I want to go", "en", "I want to go", 1},
                  {"um I think so", "en", "I think so", 1},
                  {"we went to, um, the store", "en", "We went to the store", 2},
                  {"well, you know, it works", "en", "Well it works", 2},
                  {"hello.   world", "en", "Hello. World", 3},
                  {"we met at 5 p.m. and left", "en", "We met at 5 p.m. and left", 1},
                  {"meet Monday, sorry, Tuesday", "en", "Meet Tuesday", 2},
                  {"see you Tues, sorry, Tuesday", "en", "See you Tuesday", 2},
                  {"go left, sorry, left turn", "en", "Go left turn", 2},
                  // Numbers cannot be taken back by the rules: the guard refuses.
                  {"Buy 5, sorry, 6 apples", "en", "Buy 5, sorry, 6 apples", 0, true},
              });
}

// Doubled words, repeated phrases and hesitations and fillers between commas are found wherever
// they stand: in any case, across tabs and runs of blanks, three times over, beside letters beyond
// ASCII that match caselessly («ſ» for «s»), and with the white space a speaker leaves around the
// commas.
TEST(InstantRefineEngineTest, DoublesRepeatsAndFillersBetweenCommasWhereverTheyStand) {
  expectCases(InstantRefineMode::clean,
              {
                  {"The THE cat and and the dog", "en", "The cat and the dog", 2},
                  {"we\t\twe went", "en", "We went", 2},
                  {"to to to the shop", "en", "To the shop", 2},
                  {"and \u017fhe \u017fhe left", "en", "And \u017fhe left", 2},
                  {"then she he left", "en", "Then she he left", 1},
                  {"we went to  ,  um , the store", "en", "We went to the store", 2},
                  {"it was fine, um, and the store\t, uh , closed", "en", "It was fine, and the store, closed", 3},
                  {"(x), um, go", "en", "(X), go", 2},
                  // A repeated phrase must repeat its blanks too; «ſhe» is «she».
                  {"so WE\twant  to we want  to leave", "en", "So WE\twant to we want to leave", 3},
                  {"and \u017fhe could \u017fhe could go", "en", "And \u017fhe could go", 2},
                  // Fillers between commas with any white space around them, one right after another.
                  {"it works \u00a0, you know ,\tfine", "en", "It works fine", 2},
                  {"it works,\u2028like, fine", "en", "It works fine", 2},
                  {"it works , like,like , fine", "en", "It works like, fine", 3},
              });
}

// A hesitation between commas takes the comma before it along only where none belongs after the
// word; in front of a filler that goes only between commas, that comma stays for it, so that both
// go and the sentence reads as one.
TEST(InstantRefineEngineTest, FillersAfterAHesitationBetweenCommasGoToo) {
  expectCases(InstantRefineMode::clean,
              {
                  {"I'd like to, um, you know, thank everyone", "en", "I'd like to thank everyone", -1},
                  {"I'd like to, uh, like, thank everyone", "en", "I'd like to thank everyone", -1},
                  {"I'd like to, um, sort of, thank everyone", "en", "I'd like to thank everyone", -1},
                  {"it was, um, like, amazing", "en", "It was amazing", -1},
                  {"I think, um, you know, we should go", "en", "I think we should go", -1},
                  {"I'd like to, um, uh, thank everyone", "en", "I'd like to thank everyone", -1},
                  {"I think, um, we should go", "en", "I think, we should go", -1},
                  {"we went to, um, the store", "en", "We went to the store", -1},
              });
}

// Hesitations and the words that take back a restart are known in any case, and the words around
// them are taken whole whatever their letters, capitals and letters beyond ASCII among them (the
// comma after a word other than «to» stays, as in «I think, um, we should go»).
TEST(InstantRefineEngineTest, HesitationsAndRestartsInAnyCaseBesideAnyLetters) {
  expectCases(InstantRefineMode::clean,
              {
                  {"we went to, UM, the store", "en", "We went to the store", 2},
                  {"Um I think so", "en", "I think so", 1},
                  {"the \u00c9migr\u00e9, uH, left", "en", "The \u00c9migr\u00e9, left", 2},
                  {"\u00c7A VA, UH, BIEN", "en", "\u00c7A VA, BIEN", 1},
                  {"meet Monday, SORRY, Tuesday", "en", "Meet Tuesday", 2},
                  {"take THE red car, No Wait, the blue car", "en", "Take THE blue car", 2},
                  {"see \u00c5SA, I MEAN, \u00c5sa", "en", "See \u00c5sa", 2},
              });
}

TEST(InstantRefineEngineTest, AnApologyIsNotARestart) {
  expectCases(InstantRefineMode::clean, {
                                            {"Thanks, sorry for the delay.", "en", "Thanks, sorry for the delay.", 0},
                                            {"Hi Sam, sorry I missed your call.", "en",
                                             "Hi Sam, sorry I missed your call.", 0},
                                            {"ok, I mean it", "en", "Ok, I mean it", 1},
                                        });
}

TEST(InstantRefineEngineTest, CapitalsOnlyWhereTheWordIsAllLowerCase) {
  expectCases(InstantRefineMode::clean, {
                                            {"iPhone sales rose. macOS too. ok", "en", "iPhone sales rose. macOS too. Ok", 1},
                                            {"getUserName returns it", "en", "getUserName returns it", 0},
                                            {"he said \"stop.\" then left", "en", "He said \"stop.\" Then left", 2},
                                            {"e.g. this one", "en", "E.g. this one", 1},
                                            {"3 apples. then more", "en", "3 Apples. Then more", 2},
                                        });
}

TEST(InstantRefineEngineTest, LayoutWordsOnlyForAgentPrompts) {
  expectCases(InstantRefineMode::agentPrompt,
              {{"first point new paragraph second point", "en", "First point\n\nsecond point", 1}});
  expectCases(InstantRefineMode::clean,
              {{"first point new paragraph second point", "en", "First point new paragraph second point", 1}});
}

TEST(InstantRefineEngineTest, TabsAndLineBreaksOfSpokenCommandsSurvive) {
  const std::pair<const char*, const char*> cases[] = {
      {"a tab key b", "A\tb"},
      {"first line new line second", "First line\nsecond"},
      {"one new paragraph two", "One\n\ntwo"},
      {"camel case get user name", "getUserName"},
  };
  for (const auto& [spoken, expected] : cases) {
    const QString commands = LocalVoiceCommandEngine::apply(spoken, "en", true).text;
    EXPECT_EQ(InstantRefineEngine::refine(commands, InstantRefineMode::clean, "en").text, QString(expected)) << spoken;
  }
}

TEST(InstantRefineEngineTest, LanguageDecidesWhichStepsRun) {
  expectCases(InstantRefineMode::clean, {
                                            // No English steps for other languages.
                                            {"the the Katze", "de", "The the Katze", 1},
                                            {"the red car, no wait, the blue car", "de",
                                             "The red car, no wait, the blue car", 1},
                                            // Unspaced languages: a sound only after a break.
                                            {"嗯，我们走吧", "zh", "我们走吧", 1},
                                            {"我们嗯走吧", "zh", "我们嗯走吧", 0},
                                        });
  platform::FakeLanguageRecognizer recognizer;
  recognizer.setDefaultAnswer(LanguageHypothesis{"en", 0.5});
  EXPECT_EQ(InstantRefineEngine::refine("the the cat", InstantRefineMode::clean, "auto", &recognizer).text,
            QStringLiteral("The the cat"));
  recognizer.setDefaultAnswer(LanguageHypothesis{"en", 0.9});
  EXPECT_EQ(InstantRefineEngine::refine("the the cat", InstantRefineMode::clean, "auto", &recognizer).text,
            QStringLiteral("The cat"));
}

TEST(InstantRefineEngineTest, AResolvedRestartMayTakeMostOfTheWords) {
  expectCases(InstantRefineMode::clean, {{"the red car, no wait, the blue car", "en", "The blue car", 2}});
}

TEST(InstantRefineEngineTest, AResultThatLosesMostWordsIsRefused) {
  // Five tokens in, two out: less than half survives.
  const InstantRefineResult result =
      InstantRefineEngine::refine("um um um um um yes no", InstantRefineMode::clean, "en");
  EXPECT_TRUE(result.wasRejected);
  EXPECT_EQ(result.text, QStringLiteral("um um um um um yes no"));
  EXPECT_EQ(result.correctionCount, 0);
}

TEST(InstantRefinePreferencesTest, CleanUntilAnotherKnownModeIsStored) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(InstantRefinePreferences::load(defaults), InstantRefineMode::clean);
  InstantRefinePreferences::save(InstantRefineMode::agentPrompt, defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.instantRefine.mode"), QStringLiteral("agentPrompt"));
  EXPECT_EQ(InstantRefinePreferences::load(defaults), InstantRefineMode::agentPrompt);
  defaults.setString("Pellumar.instantRefine.mode", "Off");
  EXPECT_EQ(InstantRefinePreferences::load(defaults), InstantRefineMode::clean);
}

}  // namespace
}  // namespace pellumar
