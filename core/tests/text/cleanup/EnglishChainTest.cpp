#include <gtest/gtest.h>

#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/TranscriptCleaner.h"
#include "pellumar/core/text/TranscriptRepetition.h"
#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"
#include "pellumar/core/text/cleanup/LeadingFillers.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

struct Outcome {
  QString text;
  bool accepted = false;
};

// The English chain as a dictation runs through it; each content-changing step keeps its input
// when its guard refuses, and the final guard judges the whole result against the dictation.
Outcome throughTheChain(const QString& dictation) {
  const QString language = QStringLiteral("en-US");
  const QString cleaned = TranscriptCleaner().clean(dictation, language);
  const QString collapsed = TranscriptRepetition::collapsingRunaway(cleaned);
  const QString unfilled = LeadingFillers::apply(collapsed, language);
  QString tidy = EnglishCleanupRules::apply(unfilled);
  if (!EnglishCleanupRules::preservesContent(unfilled, tidy)) tidy = unfilled;
  const QString written = WrittenForms::apply(tidy);
  const QString punctuated = PunctuationRules::apply(written, language);
  return {punctuated, TranscriptSemanticGuard::preservesDictationFormatting(collapsed, punctuated, language)};
}

struct Golden {
  const char* dictation;
  const char* text;
  bool accepted;
};

TEST(EnglishChain, WholeDictationsReadAsWrittenText) {
  const std::vector<Golden> cases{
      {"um so, we shipped the api in nineteen ninety five", "We shipped the API in 1995.", true},
      {"we were, you know, really tired so we went home at five thirty",
       "We were really tired so we went home at 5:30.", true},
      // A final "like" of a question and a "like" that closes a clause stay.
      {"what is it like", "What is it like?", true},
      {"I know what it's like, honestly", "I know what it's like, honestly.", true},
      {"it was like amazing and we need like the best one", "It was amazing and we need the best one.", true},
      {"the meeting runs until twelve fifteen and costs five dollars", "The meeting runs until 12:15 and costs $5.",
       true},
      {"from twenty twenty to twenty twenty two we grew by twenty five percent", "From 2020 to 2022 we grew by 25%.",
       true},
      {"we went to, um, the store. yeah so, i mean we bought three apples", "We went to the store. We bought three apples.", true},
      {"wow that's great [MUSIC]", "Wow, that's great!", true},
      // «twelve hundred» is not how the guard speaks 1,200, so it refuses the written amount.
      {"the the plan costs twelve hundred dollars", "The plan costs $1,200.", false},
  };
  for (const Golden& c : cases) {
    const Outcome outcome = throughTheChain(QString::fromUtf8(c.dictation));
    EXPECT_EQ(outcome.text.toStdString(), c.text) << c.dictation;
    EXPECT_EQ(outcome.accepted, c.accepted) << c.dictation;
  }
}

}  // namespace
}  // namespace pellumar
