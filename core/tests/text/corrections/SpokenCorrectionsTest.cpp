/*
 * Checks which spoken cues, such as "scratch that", make SpokenCorrections::apply drop or replace
 * earlier words, and which everyday uses of the same words it must leave alone. The last tests pin
 * the limit on cues per text and what languages other than English get.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/corrections/SpokenCorrections.h"

namespace pellumar {
namespace {

struct SpokenCorrectionCase {
  const char* input;
  const char* output;
};

TEST(SpokenCorrections, ResolvesSpokenCues) {
  // What follows the cue decides how much goes. A full sentence replaces the one before it, a
  // single value such as "six" replaces only its counterpart "five", and a cue at the very end
  // clears its own sentence but not "First line." before it.
  const std::vector<SpokenCorrectionCase> cases{
      {"Send it to Bob. Scratch that. Send it to Alice.", "Send it to Alice."},
      {"I'll be there at five. Scratch that six.", "I'll be there at six."},
      {"Meet me on Monday actually no Tuesday.", "Meet me on Tuesday."},
      {"Buy the red one actually no the blue one.", "Buy the blue one."},
      {"Call Anna make that Maria.", "Call Maria."},
      {"Scratch that. Hello there.", "Hello there."},
      {"Hello there scratch that", ""},
      {"Hello there SCRATCH THAT", ""},
      {"First line. Hello there scratch, that", "First line."},
      {"Autocorrection helps", "Autocorrection helps"},
      {"It was correctional", "It was correctional"},
      {"I'll send it to Bob, delete that.", ""},
  };
  for (const SpokenCorrectionCase& c : cases) {
    EXPECT_EQ(SpokenCorrections::apply(QString::fromUtf8(c.input), "en-US"), QString::fromUtf8(c.output)) << c.input;
  }
}

TEST(SpokenCorrections, LeavesOrdinaryUsesOfCueWordsAsSpoken) {
  // These hold the cue words with an object after them, as in "cancel that meeting", or as the
  // plain point of the sentence, as in "Please delete that."
  const std::vector<const char*> sentences{
      "We need to cancel that meeting.",
      "Please cancel that order before Friday.",
      "We had to cancel that.",
      "Can you delete that file for me?",
      "Please delete that.",
      "Let's make that happen.",
      "Can you make that work?",
      "Make that call to the bank.",
      "The correction was small.",
      "Correction fluid is on the desk.",
      "Actually no one came to the party.",
      "Then it ended. Actually no one noticed.",
      "They said the correction would take two weeks.",
  };
  for (const char* sentence : sentences) {
    EXPECT_EQ(SpokenCorrections::apply(QString::fromUtf8(sentence), "en"), QString::fromUtf8(sentence)) << sentence;
  }
}

TEST(SpokenCorrections, ResolvesAtMostFourCues) {
  const QString text = "a. Scratch that. b. Scratch that. c. Scratch that. d. Scratch that. e. Scratch that. f.";
  // Each resolved cue removes the letter before it, so four of them take away a, b, c and d. The
  // fifth cue stays in the text as spoken.
  EXPECT_EQ(SpokenCorrections::apply(text, "en"), "e. Scratch that. f.");
}

TEST(SpokenCorrections, OtherLanguagesGetOnlyTheSingleValueCorrections) {
  EXPECT_EQ(SpokenCorrections::apply("Bob. Scratch that. Alice.", "de"), "Bob. Scratch that. Alice.");
  // The German value cue still works here, while the English "Scratch that" after it is kept as
  // ordinary text.
  EXPECT_EQ(SpokenCorrections::apply("Montag, nein, Dienstag. Scratch that.", "de"), "Dienstag. Scratch that.");
}

}  // namespace
}  // namespace pellumar
