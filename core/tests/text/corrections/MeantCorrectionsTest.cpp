/*
 * Checks that MeantCorrections::apply keeps the second of two values joined by a spoken cue, with
 * the cues chosen by the language code. One table covers several languages, along with sentences
 * that must come back unchanged.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/corrections/MeantCorrections.h"

namespace pellumar {
namespace {

struct MeantCase {
  const char* language;
  const char* input;
  const char* output;
};

TEST(MeantCorrections, KeepsTheCorrectedValue) {
  // Compound numbers stay whole: in "twenty five, no, six" a swap of "five" alone would leave
  // "twenty six". The comma after the new value goes before "at noon" but stays before "and then".
  // Japanese needs no comma around its cue, the Chinese row does, and "auto" and "tr" change
  // nothing.
  const std::vector<MeantCase> cases{
      {"en", "Let's meet Monday, no, Tuesday", "Let's meet Tuesday"},
      {"en", "Monday no Tuesday", "Monday no Tuesday"},
      {"en", "Monday, no, Tuesday, at noon", "Tuesday at noon"},
      {"en", "Monday, no, Tuesday, and then lunch", "Tuesday, and then lunch"},
      {"en", "on Monday, I mean on Tuesday", "on Tuesday"},
      {"en", "Monday — sorry — tuesday works", "Tuesday works"},
      {"en", "two tickets, sorry, three tickets", "three tickets"},
      {"en", "Monday, no, monday", "Monday, no, monday"},
      {"en", "Friday, no, sorry, I mean Saturday", "Saturday"},
      {"en", "twenty five, no, six", "twenty five, no, six"},
      {"en", "five, no, six hundred", "five, no, six hundred"},
      {"en", "he said \"Monday, no, Tuesday\"", "he said \"Monday, no, Tuesday\""},
      {"en-GB", "at 5:30, sorry, 6:30", "at 6:30"},
      {"de", "Montag, nein, Dienstag", "Dienstag"},
      {"fr", "lundi, non, mardi", "mardi"},
      {"ko", "월요일에, 아니, 화요일에", "화요일에"},
      {"zh", "星期一，不对，星期二", "星期二"},
      {"zh", "星期一不对星期二", "星期一不对星期二"},
      {"ja", "月曜日いや火曜日", "火曜日"},
      {"ja", "月曜日に、いや違う、火曜日に行く", "火曜日に行く"},
      {"auto", "Monday, no, Tuesday", "Monday, no, Tuesday"},
      {"tr", "Monday, no, Tuesday", "Monday, no, Tuesday"},
  };
  for (const MeantCase& c : cases) {
    EXPECT_EQ(MeantCorrections::apply(QString::fromUtf8(c.input), c.language), QString::fromUtf8(c.output))
        << c.language << ": " << c.input;
  }
}

}  // namespace
}  // namespace pellumar
