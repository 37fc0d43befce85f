/*
 * Checks the whole English clean-up pass and the guard that compares a cleaned text with its
 * original. apply() removes fillers and doubled words, fixes names and numbers and closes
 * sentences; preservesContent() then decides whether the result still says the same. The last test
 * ties the two together.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"

namespace pellumar {
namespace {

struct Cleaned {
  const char* input;
  const char* output;
};

TEST(EnglishCleanupRules, CleansADictationIntoWrittenText) {
  // Text is handled line by line: a line with quotes or backticks stays exactly as it is while its
  // neighbours are cleaned, and blank lines and leading spaces remain. A comma between two words
  // stops them from being merged, as in "the, the" and "wi, fi". "march" gets its capital after
  // "in" but not as a verb.
  const std::vector<Cleaned> cases{
      {"   ", "   "},
      {"he said \"um hi\"", "he said \"um hi\""},
      {"he said \u201cum hi\u201d", "he said \u201cum hi\u201d"},
      {"run `um` now", "run `um` now"},
      {"  we need the the api keys", "  We need the API keys."},
      {"see dr smith", "See Dr. Smith."},
      {"i'm here in march", "I'm here in March."},
      {"we march on", "We march on."},
      {"in may", "In may."},
      {"wi fi, please", "Wi-Fi, please."},
      {"wi, fi", "Wi, fi."},
      {"the, the", "The, the."},
      {"to to", "To."},
      {"um so, we shipped the apis, in nineteen ninety five", "We shipped the APIs, in 1995."},
      {"we meet until twelve fifteen", "We meet until 12:15."},
      {"it was like amazing", "It was amazing."},
      {"what is it like", "What is it like?"},
      {"first line\n\nsecond \"quoted\" line\nso, third line here", "First line.\n\nsecond \"quoted\" line\nThird line here."},
  };
  for (const Cleaned& c : cases) {
    EXPECT_EQ(EnglishCleanupRules::apply(QString::fromUtf8(c.input)).toStdString(), c.output) << c.input;
  }
}

struct Judged {
  const char* original;
  const char* candidate;
  bool accepted;
};

TEST(EnglishCleanupRules, ContentGuardAcceptsItsOwnCleanupAndRefusesChangedMeaning) {
  // Dropping a filler is accepted, adding a word or a line break is not. Years and clock times may
  // turn into digits, yet a plain count may not: "three" to "3" is refused although the value is
  // equal. "like" may go only where it is a filler, so "feels like home" has to keep it.
  const std::vector<Judged> cases{
      {"same text", "same text", true},
      {"one line", "one\nline", false},
      {"um so, we shipped it", "We shipped it.", true},
      {"we went to, um, the store", "We went to the store.", true},
      {"it was like amazing", "It was amazing.", true},
      {"we need like the best one", "We need the best one.", true},
      {"in nineteen ninety five", "In 1995.", true},
      {"until twelve fifteen", "Until 12:15.", true},
      // Removals that change what was said.
      {"What is it like?", "What is it?", false},
      {"I know what it's like, honestly", "I know what it's, honestly.", false},
      {"it feels like home", "It feels home.", false},
      {"I mean it", "It.", false},
      {"we did not go", "We did go.", false},
      {"we need three", "We need four.", false},
      {"we need three", "We need 3.", false},
      {"he said \"hi\"", "He said hi.", false},
      {"we went home", "We went home today.", false},
  };
  for (const Judged& c : cases) {
    EXPECT_EQ(EnglishCleanupRules::preservesContent(QString::fromUtf8(c.original), QString::fromUtf8(c.candidate)),
              c.accepted)
        << c.original << " -> " << c.candidate;
  }
}

// A caller that falls back to its input when the guard refuses would lose the whole clean-up if
// the two disagreed. A new removal in the pass therefore needs the guard to allow it as well.
TEST(EnglishCleanupRules, EveryOutputOfThePassIsAcceptedByItsGuard) {
  for (const char* text : {"so, um, we were, you know, really tired", "like, we should go so.",
                           "yeah so basically we go home at five thirty", "we need like the best option",
                           "okay so the thing is, we're late", "I I think the the api is down"}) {
    const QString input = QString::fromUtf8(text);
    EXPECT_TRUE(EnglishCleanupRules::preservesContent(input, EnglishCleanupRules::apply(input)))
        << text << " -> " << EnglishCleanupRules::apply(input).toStdString();
  }
}

}  // namespace
}  // namespace pellumar
