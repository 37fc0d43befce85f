/*
 * Checks the step that turns spoken English numbers into money, percentages, dates, years, clock
 * times and plain figures, and the number parser tested beside it. The tables put each accepted
 * phrase near a similar one that must come back unchanged, because a wrong figure would alter what
 * was said.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

namespace pellumar {
namespace {

using namespace TranscriptSemanticGuard;

// A row with the same text on both sides asserts that the phrase is left alone.
struct Restored {
  const char* spoken;
  const char* written;
};

TEST(WrittenFormsRestored, WritesSpokenNumbersBackOnlyWhenTheyAreWellFormed) {
  // "twelve hundred dollars" stays in words, in line with parsedNumber refusing "twelve hundred".
  // Three number words can make a year, 20 and 25 giving 2025, but "twenty five" alone is not
  // touched. In "nineteen ninety nine dollars" the year reading wins, so no dollar sign appears. A
  // clock hour stops at twelve, hence "at thirteen ten" is kept, and "march thirty second" would
  // be day 32.
  const std::vector<Restored> cases{
      {"five dollars", "$5"},
      {"one thousand two hundred euros", "\u20ac1,200"},
      {"twenty-five pounds", "\u00a325"},
      {"twelve hundred dollars", "twelve hundred dollars"},
      {"one hundred dollars", "$100"},
      {"zero dollars", "$0"},
      {"fifty percent", "50%"},
      {"march fifth", "march 5"},
      {"July twenty-first", "July 21"},
      {"march thirty second", "march thirty second"},
      {"MARCH FIRST", "MARCH 1"},
      {"nineteen ninety nine", "1999"},
      {"twenty twenty five", "2025"},
      {"twenty five", "twenty five"},
      {"nineteen oh five", "nineteen oh five"},
      {"nineteen ninety nine dollars", "1999 dollars"},
      {"at three thirty", "at 3:30"},
      {"by ten oh five", "by 10:05"},
      {"at twelve fifteen", "at 12:15"},
      {"at thirteen ten", "at thirteen ten"},
      {"at three o'clock", "at three o'clock"},
      {"two hundred", "200"},
      {"three thousand five hundred", "3,500"},
      {"one hundred and five", "105"},
      {"two hundred percent", "200%"},
      {"five", "five"},
      {"twenty one", "twenty one"},
      {"Two Hundred", "Two Hundred"},
      {"no numbers here", "no numbers here"},
  };
  for (const Restored& c : cases) {
    EXPECT_EQ(restoreWrittenForms(QString::fromUtf8(c.spoken)).toStdString(), c.written) << c.spoken;
  }
}

TEST(WrittenFormsRestored, ParsedNumberRefusesIllFormedWords) {
  EXPECT_EQ(parsedNumber("one hundred and five"), 105);
  EXPECT_EQ(parsedNumber("twenty one"), 21);
  EXPECT_EQ(parsedNumber("one million two thousand"), 1002000);
  // An empty text parses as 0 and not as a failure, so a caller that must tell "nothing" from
  // "zero" has to test for emptiness first.
  EXPECT_EQ(parsedNumber(""), 0);
  // Larger scales must come before smaller ones, a ten takes only a single digit after it, and "a"
  // does not stand for one.
  for (const char* bad : {"twelve hundred", "five six", "twenty fifteen", "two thousand one million", "a hundred"}) {
    EXPECT_FALSE(parsedNumber(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace pellumar
