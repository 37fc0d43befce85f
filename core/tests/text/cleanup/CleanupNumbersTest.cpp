/*
 * Checks two passes over a list of words: numbers() turns spoken years and clock times into
 * digits, and punctuate() adds the marks that the wording calls for. Both take the output of
 * splitWords, where punctuation stays attached to its word, and the result is joined with single
 * spaces for comparison.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/CleanupNumbers.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"

namespace pellumar {
namespace {

using namespace EnglishCleanupRules;

struct Written {
  const char* input;
  const char* output;
};

// The word before a number decides how it is read, and the ranges settle the rest. "at five sixty"
// stays because 60 is no minute, and "around twenty twenty one" is a year because 20 is no spoken
// hour. A comma inside the number or a counted noun after it, as in "five thirty people", prevents
// the change.
TEST(CleanupNumbers, WritesSpokenYearsAndClockTimesInDigits) {
  const std::vector<Written> cases{
      {"in nineteen ninety five", "in 1995"},
      {"since twenty twenty, we grew", "since 2020, we grew"},
      {"of twenty oh five", "of 2005"},
      {"in twenty minutes", "in twenty minutes"},
      {"in nineteen, ninety", "in nineteen, ninety"},
      {"in ten fifty", "in ten fifty"},
      {"from twenty twenty to twenty twenty two", "from 2020 to 2022"},
      {"at five thirty", "at 5:30"},
      {"at five oh five", "at 5:05"},
      {"at twelve fifteen.", "at 12:15."},
      {"at five five", "at five five"},
      {"at five sixty", "at five sixty"},
      {"at ten", "at ten"},
      {"at five thirty people", "at five thirty people"},
      {"until five thirty", "until 5:30"},
      // Words that lead both years and times write a spoken hour with minutes as a clock time,
      // as the written forms do.
      {"until twelve fifteen", "until 12:15"},
      {"around eleven thirty", "around 11:30"},
      {"from ten forty five", "from 10:45"},
      {"until nineteen ninety", "until 1990"},
      {"around twenty twenty one", "around 2021"},
  };
  for (const Written& c : cases) {
    EXPECT_EQ(numbers(splitWords(c.input)).join(' ').toStdString(), c.output) << c.input;
  }
}

// The result holds the value and the number of words it took. "thirty five" takes two, but
// "twelve" is complete and leaves "five" unread. A single digit counts only after "oh".
TEST(CleanupNumbers, TwoDigitReadsTheNumberAtTheStart) {
  EXPECT_EQ(twoDigit({"thirty", "five"})->value, 35);
  EXPECT_EQ(twoDigit({"thirty", "five"})->used, 2);
  EXPECT_EQ(twoDigit({"twelve", "five"})->used, 1);
  EXPECT_EQ(twoDigit({"oh", "five"})->value, 5);
  EXPECT_FALSE(twoDigit({"oh"}));
  EXPECT_FALSE(twoDigit({"five"}));
  EXPECT_FALSE(twoDigit({}));
  // The index points at the word after the number; an index past the end means that nothing is
  // being counted.
  EXPECT_TRUE(isCountContinuation({"five", "thirty", "people"}, 2));
  EXPECT_TRUE(isCountContinuation({"five", "thirty", "minutes-long"}, 2));
  EXPECT_FALSE(isCountContinuation({"five", "thirty"}, 2));
}

// A closing mark already there is kept, except that a full stop becomes a question mark when the
// sentence is worded as a question.
TEST(CleanupNumbers, PunctuateSetsOffInterjectionsAndClosesTheSentence) {
  const std::vector<Written> cases{
      {"wow that's great", "wow, that's great!"},
      {"heads up the build broke", "heads up: the build broke."},
      {"wow nice", "wow nice!"},
      {"wow, nice one", "wow, nice one!"},
      {"really?", "really?"},
      {"stop!", "stop!"},
      {"wait what...", "wait what..."},
      {"is it done.", "is it done?"},
      {"we are done.", "we are done."},
      {"holy cow it works", "holy cow, it works!"},
  };
  for (const Written& c : cases) {
    EXPECT_EQ(punctuate(splitWords(c.input)).join(' ').toStdString(), c.output) << c.input;
  }
  EXPECT_TRUE(punctuate({}).isEmpty());
}

}  // namespace
}  // namespace pellumar
