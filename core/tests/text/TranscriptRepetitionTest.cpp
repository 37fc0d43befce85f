/*
 * Checks the removal of phrases that a transcript repeats over and over, and the measure of how
 * repetitive a text is. Collapsing splits the text at spaces, keeps one copy of a phrase repeated
 * often enough and reports how many words went.
 */
#include "pellumar/core/text/TranscriptRepetition.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(TranscriptRepetitionTest, CollapsesRunawayPhrasesOfOneToSixWords) {
  struct Case {
    const char* input;
    const char* expected;
    long long cut;
  };
  // Three repeats are left alone, and so is a text of just six words, even if all are the same.
  // Words are compared without case, punctuation or accents, and the first copy keeps its own
  // spelling, as in "Hello." and "Café". Marks without letters, such as "-", never form a phrase.
  // A partial repeat after the run stays: "go on" four times and then "go" gives "go on go".
  const Case cases[] = {
      {"I think I think I think I think we should go", "I think we should go", 6},
      {"the the the the the the", "the the the the the the", 0},
      {"no no no and then we left early", "no no no and then we left early", 0},
      {"Hello. hello, HELLO hello and then some more", "Hello. and then some more", 3},
      {"go on go on go on go on go", "go on go", 6},
      {"- - - - - - - -", "- - - - - - - -", 0},
      {"a  b c d e f g", "a b c d e f g", 0},
      {"Café café CAFÉ cafe and we met", "Café and we met", 3},
      // Repeats of one to six words, four or more times.
      {"so so so so so so so so fine", "so fine", 7},
      {"a b c a b c a b c a b c end", "a b c end", 9},
      {"one two three four five six one two three four five six one two three four five six one two three "
       "four five six done",
       "one two three four five six done", 18},
      // Seven-word phrases are longer than anything looked for.
      {"a b c d e f g a b c d e f g a b c d e f g a b c d e f g", "a b c d e f g a b c d e f g a b c d e f g a b c d e f g",
       0},
      // Two separate runs, each collapsed at its own place.
      {"we we we we went to to to to town", "we went to town", 6},
      // A run found after an earlier collapse at the same position.
      {"yes yes yes yes no yes yes yes yes no yes yes yes yes no", "yes no yes no yes no", 9},
  };
  for (const Case& c : cases) {
    const auto collapse = TranscriptRepetition::collapsingRunawayReporting(QString::fromUtf8(c.input));
    EXPECT_EQ(collapse.text, QString::fromUtf8(c.expected)) << c.input;
    EXPECT_EQ(collapse.wordsCut, c.cut) << c.input;
    EXPECT_EQ(TranscriptRepetition::collapsingRunaway(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
  }
}

// A short text is returned before any splitting and joining, so its outer and double spaces
// survive.
TEST(TranscriptRepetitionTest, ShortTextsComeBackExactly) {
  EXPECT_EQ(TranscriptRepetition::collapsingRunawayReporting("  a  b "), (RunawayCollapse{"  a  b ", 0}));
  // Only spaces separate words; a line break stays inside its word.
  EXPECT_EQ(TranscriptRepetition::collapsingRunaway("a\nb c d e f g h"), "a\nb c d e f g h");
}

// The rate is the share of word groups of the given size that repeat an earlier one. "a b a b" in
// pairs gives "a b", "b a", "a b": three groups, one repeated, so 1/3. A text with no groups gives
// 0 instead of dividing by zero.
TEST(TranscriptRepetitionTest, RepetitionRate) {
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("a b a b", 2), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("A, b; a b", 2), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("a b c", 2), 0.0);
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("one two three four", 1), 0.0);
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("x x x x", 1), 0.75);
  EXPECT_DOUBLE_EQ(TranscriptRepetition::repetitionRate("", 1), 0.0);
}

}  // namespace
}  // namespace pellumar
