/*
 * Checks the rules that turn bare English dictation into sentences: each line is split into
 * sentences, and each sentence gets a capital and a closing mark chosen by whether it reads as a
 * question. Most of the table guards the exceptions, where an opening word such as "what" or "is"
 * does not make a question. The last test calls the shared helpers directly.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/PunctuationRules.h"

namespace pellumar {
namespace {

struct Shaped {
  const char* input;
  const char* output;
};

TEST(PunctuationRules, GivesEnglishSentencesTheirShape) {
  // The opening word alone does not settle it: "what happened is unclear" is a statement and "what
  // kind of music do you like" a question. A single full stop gives way to a question mark, but an
  // ellipsis stays. The dots in "dr." and "p.m." do not start a new sentence. Quotes, backticks
  // and text without letters leave the input untouched. "monday" gains its capital, "mondays" does
  // not.
  const std::vector<Shaped> cases{
      {"hello world", "Hello world."},
      {"can you send it please", "Can you send it, please?"},
      {"where are you", "Where are you?"},
      {"what I mean is simple", "What I mean is simple."},
      {"what kind of music do you like", "What kind of music do you like?"},
      {"what's done is done", "What's done is done."},
      {"who wrote this", "Who wrote this?"},
      {"what happened is unclear", "What happened is unclear."},
      {"where the people we met are", "Where the people we met are."},
      {"so what time is it", "So what time is it?"},
      {"okay", "Okay."},
      {"is it ready.", "Is it ready?"},
      {"is it ready...", "Is it ready..."},
      {"what a day", "What a day."},
      {"how much is it", "How much is it?"},
      {"how long", "How long?"},
      {"why not", "Why not?"},
      {"do not touch", "Do not touch."},
      {"are you coming", "Are you coming?"},
      {"is running fine", "Is running fine."},
      {"have a seat", "Have a seat."},
      {"let's meet monday", "Let's meet Monday."},
      {"we meet on mondays", "We meet on mondays."},
      {"meet dr. smith at 5 p.m. today", "Meet dr. smith at 5 p.m. today."},
      {"it works. does it", "It works. Does it?"},
      {"iPhone works", "iPhone works."},
      {"3 apples", "3 Apples."},
      {"see the notes (page two)", "See the notes (page two)"},
      {"well done 🎉", "Well done 🎉"},
      {"it is 50%", "It is 50%."},
      {"  padded text  ", "Padded text."},
      {"hi\nhow are you", "Hi.\nHow are you?"},
      {"first\n\nsecond", "First.\n\nSecond."},
      {"he said \"hi there\"", "he said \"hi there\""},
      {"run `make` now", "run `make` now"},
      {"123 456", "123 456"},
      {"", ""},
      {"meet at the cafe\u0301", "Meet at the cafe\u0301."},
  };
  for (const Shaped& c : cases) {
    EXPECT_EQ(PunctuationRules::apply(QString::fromUtf8(c.input), QStringLiteral("en-US")).toStdString(), c.output)
        << "«" << c.input << "»";
  }
}

TEST(PunctuationRules, OnlyEnglishIsShaped) {
  for (const char* code : {"en", "en_GB", "en-US"}) {
    EXPECT_EQ(PunctuationRules::apply(QStringLiteral("hello world"), QString::fromUtf8(code)),
              QStringLiteral("Hello world."));
  }
  // The code is compared by case, so "EN" is not taken as English and the text comes back as it
  // was.
  for (const char* code : {"de", "", "EN"}) {
    EXPECT_EQ(PunctuationRules::apply(QStringLiteral("hello world"), QString::fromUtf8(code)),
              QStringLiteral("hello world"));
  }
}

TEST(PunctuationRules, SharedHelpers) {
  // "e.g." does not end a sentence but "U.S." does here, even before a lower-case word.
  EXPECT_EQ(PunctuationRules::splitSentences(QStringLiteral("One. Two? Three! e.g. four U.S. five")),
            (QStringList{"One.", "Two?", "Three!", "e.g. four U.S.", "five"}));
  // A dot inside a number has no space after it and splits nothing.
  EXPECT_EQ(PunctuationRules::splitSentences(QStringLiteral("pi is 3.14 ok")), QStringList{"pi is 3.14 ok"});
  // The leading "- " is skipped to reach the first letter. The capital of ß is the two letters SS,
  // so the result can be longer than the input.
  EXPECT_EQ(PunctuationRules::capitalizingFirstLetter(QStringLiteral("- ßtraße")), QStringLiteral("- SStraße"));
  // A word with a capital further in, such as "eBay", keeps its own spelling.
  EXPECT_EQ(PunctuationRules::capitalizingFirstLetter(QStringLiteral("eBay rocks")), QStringLiteral("eBay rocks"));
  EXPECT_EQ(PunctuationRules::capitalizingFirstLetter(QStringLiteral("42")), QStringLiteral("42"));
  EXPECT_FALSE(PunctuationRules::looksLikeQuestion(QStringLiteral("")));
  // The curly apostrophe must not hide the question word in front of it.
  EXPECT_TRUE(PunctuationRules::looksLikeQuestion(QStringLiteral("Where’s it")));
}

}  // namespace
}  // namespace pellumar
