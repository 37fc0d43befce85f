/*
 * Checks the removal of fillers at the start of sentences at two levels. LeadingFillers::apply
 * gets whole texts with a language code and returns the edited text.
 * EnglishFillerContext::canDropOpening is asked about one opening word at a time, from the words
 * after it and two flags.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/EnglishFillerContext.h"
#include "pellumar/core/text/cleanup/LeadingFillers.h"

namespace pellumar {
namespace {

struct FillerCase {
  const char* input;
  const char* output;
};

TEST(LeadingFillers, DropsOpeningFillersThatCarryNothing) {
  const std::vector<FillerCase> cases{
      {"Um, so I think we should go.", "I think we should go."},
      {"So I think we should go.", "So I think we should go."},
      {"So, I think we should go.", "I think we should go."},
      {"So much fun today.", "So much fun today."},
      {"Well done, team.", "Well done, team."},
      {"Like, I said it twice.", "Like, I said it twice."},
      {"Like, we should go.", "We should go."},
      {"Yeah, I agree.", "Yeah, I agree."},
      {"Yeah, so, I agree.", "I agree."},
      {"You know, it works.", "It works."},
      {"You know it works.", "You know it works."},
      {"I mean it.", "I mean it."},
      {"I mean we could try.", "We could try."},
      {"The thing is, we're late.", "We're late."},
      {"The thing is we're late.", "The thing is we're late."},
      {"Um yes.", "Um yes."},
      {"Uh, first line.\nUh, second line.", "First line.\nSecond line."},
      {"Okay.  So, we left.", "Okay. We left."},
  };
  for (const FillerCase& c : cases) {
    EXPECT_EQ(LeadingFillers::apply(QString::fromUtf8(c.input), "en-US").toStdString(), c.output) << c.input;
  }
}

// "auto" is not taken for English here, although LocalVoiceCommandCatalog gives the English
// commands for that code.
TEST(LeadingFillers, LeavesOtherLanguagesAlone) {
  EXPECT_EQ(LeadingFillers::apply("Um, so ich denke.", "de"), "Um, so ich denke.");
  EXPECT_EQ(LeadingFillers::apply("Um, so I think.", "auto"), "Um, so I think.");
}

// Words are given in lower case without marks, with "" where no second word matters.
struct Opening {
  const char* word;
  const char* next;
  const char* following;
  bool paused;
  bool followsFiller;
  bool drops;
};

// Either flag can turn the answer: «so» before «i» stays with both off and goes once followsFiller
// is on. Neither flag overrides meaning, as «like five» stays with both on.
TEST(EnglishFillerContext, DecidesAnOpeningWordFromTheWordsAroundIt) {
  const std::vector<Opening> cases{
      {"um", "we", "", false, false, true},       {"so", "much", "", true, false, false},
      {"like", "this", "", true, true, false},    {"like", "five", "", true, true, false},
      {"like", "5", "", true, true, false},       {"like", "i", "said", true, false, false},
      {"like", "i", "think", false, false, true}, {"like", "the", "", false, true, true},
      {"basically", "we", "", false, false, false}, {"basically", "we", "", true, false, true},
      {"basically", "so", "", false, false, true},  {"anyway", "we", "", true, false, true},
      {"honestly", "we", "", true, false, false},   {"so", "i", "", false, false, false},
      {"so", "i", "", false, true, true},           {"so", "we", "", true, false, true},
      {"okay", "so", "", false, false, true},       {"well", "cars", "", false, true, false},
  };
  for (const Opening& c : cases) {
    EXPECT_EQ(EnglishFillerContext::canDropOpening(c.word, c.next, c.following, c.paused, c.followsFiller), c.drops)
        << c.word << " " << c.next << " " << c.following;
  }
}

}  // namespace
}  // namespace pellumar
