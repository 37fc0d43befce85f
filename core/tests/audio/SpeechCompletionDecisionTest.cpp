/*
 * Checks the two stages that judge a finished transcript: text tests that recognise sound labels,
 * filler words and phantom phrases, and a resolver that weighs transcript, raw transcript, heard
 * speech, input mode and a prior insertion to answer accept, suppress or review. The resolver's
 * rules are ordered, so its table pins down which rule wins as well as what it answers.
 */
#include "pellumar/core/text/PhantomTranscript.h"
#include "pellumar/core/audio/SpeechCompletionDecision.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(PhantomTranscript, SoundLabels) {
  struct Case {
    const char* text;
    bool label;
  };
  const Case cases[] = {
      {"[MUSIC] ♪", true},
      {"(door closes)", true},
      {"*coughs* ...", true},
      {"♪♫ 🎵", true},
      {"[ ]", true},
      {"(whispers softly)", false},  // lower case, no sound word: ordinary speech
      {"[MUSIC] hello", false},      // a real word outside the labels
      {"thank you", false},          // no brackets, asterisks or music signs
      {"[Music] (laughter)", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PhantomTranscript::isSoundLabel(QString::fromUtf8(c.text)), c.label) << c.text;
}

TEST(PhantomTranscript, NeverAloneAndPhantomPhrases) {
  EXPECT_TRUE(PhantomTranscript::isNeverAlone(QStringLiteral("um...")));
  EXPECT_TRUE(PhantomTranscript::isNeverAlone(QStringLiteral("  The!")));
  EXPECT_FALSE(PhantomTranscript::isNeverAlone(QStringLiteral("um, the")));
  // Text without a single word is a phantom however large the second argument is, here 100.
  EXPECT_TRUE(PhantomTranscript::isPhantom(QStringLiteral(" ,. ,"), 100));
  // The limit for a known phrase lies between these two values: at 0.5 it is a phantom, at 0.6 it
  // is kept.
  EXPECT_TRUE(PhantomTranscript::isPhantom(QStringLiteral("Thank you."), 0.5));
  EXPECT_FALSE(PhantomTranscript::isPhantom(QStringLiteral("Thank you."), 0.6));
  // Punctuation and spacing don't count, so the comma, double space and ellipsis still match. The
  // phrase must be the whole text, though: with "for the report" added it is kept even at 0.
  EXPECT_TRUE(PhantomTranscript::isPhantom(QStringLiteral("Thank,  you…"), 0));
  EXPECT_FALSE(PhantomTranscript::isPhantom(QStringLiteral("Thank you for the report."), 0));
}

TEST(SpeechCompletionDecision, FirstMatchingRuleDecides) {
  using D = SpeechCompletionDecision;
  const auto standard = SpeechInputMode::standard;
  const auto quiet = SpeechInputMode::quiet;
  struct Case {
    const char* transcript;
    // Differs from the transcript in one row only, where a label here suppresses an otherwise
    // ordinary "Hello".
    const char* raw;
    bool heard;
    SpeechInputMode mode;
    // When true, the later rules are passed over, but not the one for empty text, which comes
    // first.
    bool prior;
    D expected;
  };
  // The "Send the report." rows change one input at a time: accept needs both heard speech and
  // standard mode, and losing either gives review.
  const Case cases[] = {
      {"   ", "   ", true, standard, true, D::suppress},                  // empty even after an insertion
      {"um", "um", false, standard, true, D::accept},                     // after an insertion anything goes
      {"Hello", "[MUSIC]", true, standard, false, D::suppress},           // raw transcript is a sound label
      {"Um.", "Um.", true, standard, false, D::suppress},                 // never alone
      {"?! ...", "?! ...", true, standard, false, D::suppress},           // no letters or digits
      {"Thank you.", "Thank you.", false, standard, false, D::suppress},  // phantom without speech
      {"Thank you.", "Thank you.", true, standard, false, D::accept},
      {"Send the report.", "Send the report.", true, standard, false, D::accept},
      {"Send the report.", "Send the report.", true, quiet, false, D::review},
      {"Send the report.", "Send the report.", false, standard, false, D::review},
      {"42", "42", true, standard, false, D::accept},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeechCompletionDecisions::resolve(QString::fromUtf8(c.transcript), QString::fromUtf8(c.raw), c.heard,
                                                 c.mode, c.prior),
              c.expected)
        << c.transcript << " / " << c.raw;
  }
}

}  // namespace
}  // namespace pellumar
