/*
 * Checks that a clock time the speaker takes back gives way to the one said after the cue, so "at
 * 5:30 pm, sorry, 6:30 am" becomes "at 6:30 am". A table of sentences runs through
 * EnglishTimeCorrections::applyOnce, then MeantCorrections::apply shows the rule at work behind a
 * language code, and isNumber is checked by itself.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/corrections/EnglishTimeCorrections.h"
#include "pellumar/core/text/corrections/MeantCorrections.h"

namespace pellumar {
namespace {

struct Case {
  const char* input;
  const char* output;
};

TEST(EnglishTimeCorrections, KeepsTheCorrectedTime) {
  const std::vector<Case> cases{
      {"let's meet at five thirty, I mean six thirty", "let's meet at six thirty"},
      {"at five thirty, I mean at six", "at five thirty, I mean at six"},
      {"at 5:30 pm, sorry, 6:30", "at 6:30 pm"},
      {"at 5:30 pm, sorry, 6:30 am", "at 6:30 am"},
      {"5:30, no wait, 6:30", "6:30"},
      {"five thirty pm, sorry, six thirty", "six thirty pm"},
      {"five thirty, I mean six thirty", "five thirty, I mean six thirty"},
      {"Half past five, no, six o'clock", "Half past five, no, six o'clock"},
      {"At half past five, no, six o'clock", "At six o'clock"},
      {"We meet at five thirty. Sorry, six thirty.", "We meet at six thirty."},
      {"We meet at five thirty. Sorry, six thirty people came.", "We meet at five thirty. Sorry, six thirty people came."},
      {"at five thirty, I mean six thirty, we eat", "at six thirty we eat"},
      {"at five thirty, I mean six thirty, and then", "at six thirty, and then"},
      {"at six thirty, sorry, six thirty", "at six thirty, sorry, six thirty"},
      {"at five thirty, no, sorry, six thirty", "at six thirty"},
      // The lone "no" in any case, before a dash or a line break.
      {"at five thirty, NO, six thirty", "at six thirty"},
      {"at five thirty, no\u2014six thirty", "at six thirty"},
      {"at 5:30, no\n6:30", "at 6:30"},
      {"at five thirty, sORRY, six thirty", "at six thirty"},
      {"he said \"at five thirty, I mean six thirty\"", "he said \"at five thirty, I mean six thirty\""},
      {"he said “at five thirty, I mean six thirty", "he said “at five thirty, I mean six thirty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnglishTimeCorrections::applyOnce(QString::fromUtf8(c.input)), QString::fromUtf8(c.output)) << c.input;
  }
}

TEST(EnglishTimeCorrections, RunsInsideTheEnglishSingleValueCorrections) {
  EXPECT_EQ(MeantCorrections::apply("meet at five thirty, I mean six thirty", "en"), "meet at six thirty");
  // The same sentence under "de" must come back whole, since the English time rule belongs to
  // English text.
  EXPECT_EQ(MeantCorrections::apply("meet at five thirty, I mean six thirty", "de"),
            "meet at five thirty, I mean six thirty");
}

TEST(EnglishTimeCorrections, TellsNumbers) {
  EXPECT_TRUE(EnglishTimeCorrections::isNumber("5,"));
  EXPECT_TRUE(EnglishTimeCorrections::isNumber("Fifty"));
  // A trailing comma does not stop "5," from being a number, but letters after the digit do.
  EXPECT_FALSE(EnglishTimeCorrections::isNumber("5th"));
  EXPECT_FALSE(EnglishTimeCorrections::isNumber("..."));
}

}  // namespace
}  // namespace pellumar
