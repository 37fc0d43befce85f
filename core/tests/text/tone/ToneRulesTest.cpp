/*
 * Checks the fixed text rules behind the casual, very casual and professional tones, with no model
 * involved. Each test runs a table of inputs through one rule function and names the input when a
 * row fails. The rows pair a change with a near miss that must stay as it is.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/tone/ToneRules.h"

namespace pellumar {
namespace {

// Both strings are UTF-8, so a row can hold a curly apostrophe.
struct Case {
  const char* text;
  const char* toned;
};

TEST(ToneRules, Casual) {
  // 25 words and "end." make 26, and a message that long keeps its full stop although it is one
  // sentence.
  const QString long26 = QString("word ").repeated(25) + "end.";
  EXPECT_EQ(ToneRules::casual(long26), long26);
  // Only a short message of a single sentence loses its full stop; question marks and ellipses
  // stay.
  for (const Case& c : std::vector<Case>{{"See you at 5.", "See you at 5"}, {"Hi. See you at 5.", "Hi. See you at 5."},
                                         {"Really?", "Really?"}, {"Wait...", "Wait..."}}) {
    EXPECT_EQ(ToneRules::casual(c.text), QString::fromUtf8(c.toned)) << c.text;
  }
}

TEST(ToneRules, DroppingTheFinalFullStopKeepsAnEllipsis) {
  // One or two dots are removed entirely, while three or more count as an ellipsis and keep every
  // dot.
  for (const Case& c : std::vector<Case>{{"Done..", "Done"}, {"Done.", "Done"}, {"Wait...", "Wait..."}, {"Wait....", "Wait...."}}) {
    EXPECT_EQ(ToneRules::droppingFinalFullStop(c.text), QString::fromUtf8(c.toned)) << c.text;
  }
}

TEST(ToneRules, VeryCasual) {
  // Sentence openings become lower case, but "I" and "Sam" keep their capitals. The comma goes
  // after an opening "Hey", "Okay" or "OK", and the last full stop goes while inner ones stay.
  for (const Case& c : std::vector<Case>{{"Hey, Sam is here. I'm late.", "hey Sam is here. I'm late"},
                                         {"Hello. Where are you?", "hello. where are you?"},
                                         {"Okay, I will. Then I'll go.", "okay I will. then I'll go"},
                                         {"Wait.... Really", "wait.... really"},
                                         // Words written with more capitals keep every one of them.
                                         {"OK, see you. NASA called.", "OK see you. NASA called"},
                                         {"McDonald is late.", "McDonald is late"}}) {
    EXPECT_EQ(ToneRules::veryCasual(c.text), QString::fromUtf8(c.toned)) << c.text;
  }
}

TEST(ToneRules, Professional) {
  for (const Case& c : std::vector<Case>{
           {"gonna send it tmrw!!", "Going to send it tomorrow."},
           {"Can't do it", "Cannot do it."},
           {"I\u2019m here", "I\u2019m here."},
           {"see u.s. stocks", "See u.s. stocks."},
           {"hey can u send ur deck", "Hello can you send your deck."},
           {"U2 is a band", "U2 is a band."},
           {"yeah thx, it's fine", "Yes thank you, it is fine."},
           {"line one\nline two", "Line one\nline two"},
           {"Many thanks for the help", "Many thanks for the help."},
           {"With thanks, Sam", "With thanks, Sam."},
           {"Thanks, that's great", "Thank you, that is great."},
           {"It's been a long week", "It's been a long week."},
           {"it's done and that's been fixed", "It is done and that's been fixed."},
           {"I'd been there, I'd go again", "I'd been there, I would go again."},
           {"we  are   ready", "We are ready."},
       }) {
    EXPECT_EQ(ToneRules::professional(QString::fromUtf8(c.text)), QString::fromUtf8(c.toned)) << c.text;
  }
}

}  // namespace
}  // namespace pellumar
