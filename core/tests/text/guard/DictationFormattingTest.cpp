/*
 * Checks the guard that decides whether a formatted or rewritten text still says what was
 * dictated. Written forms such as "$5" or "3:05 PM" are first turned into spoken words, so that
 * both texts can be compared as speech, and fillers are recognised by their context, so that
 * leaving them out is no loss. The first two tests cover these parts alone; the last two cover the
 * verdicts built on them. Most rows come in pairs in which a small difference turns the answer
 * around.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

namespace pellumar {
namespace {

using namespace TranscriptSemanticGuard;

struct Spoken {
  const char* written;
  // Reads a year in pairs: 1999 as "nineteen ninety nine" instead of "one thousand nine hundred
  // ninety nine".
  bool groupedYears;
  // Reads the minutes of 3:05 as "zero five" instead of "oh five"; a speaker may say either.
  bool zeroMinutes;
  const char* spoken;
};

TEST(SpokenForms, WrittenFormsBecomeTheWordsASpeakerSays) {
  // A form outside its range falls back to plain numbers: "May 32" gets no ordinal, and "24:00" is
  // no time, so its colon stays. 1900 is spelled out in full even when years are grouped. Numbers
  // joined to letters, as in "mp3", are left as they are.
  const std::vector<Spoken> cases{
      {"$5", false, false, "five dollars"},
      {"$1.50", false, false, "one dollar and fifty cents"},
      {"\u20ac2.05", false, false, "two euros and five cents"},
      {"\u00a31,000", false, false, "one thousand pounds"},
      {"$3.00", false, false, "three dollars"},
      {"$1.01", false, false, "one dollar and one cent"},
      {"$0.50", false, false, "zero dollars and fifty cents"},
      {"$5.50 now", false, false, "five dollars and fifty cents now"},
      {"50%", false, false, "fifty percent"},
      {"2.5 %", false, false, "two point five percent"},
      {"anna.berg@mail.example.com", false, false, "anna dot berg at mail dot example dot com"},
      {"example.com/docs", false, false, "example dot com slash docs"},
      {"3:05 PM", false, false, "three oh five pm"},
      {"3:05 PM", false, true, "three zero five pm"},
      {"10:30", false, false, "ten thirty"},
      {"9:00 a.m.", false, false, "nine am"},
      {"15:45", false, false, "fifteen forty five"},
      {"24:00", false, false, "twenty four:zero"},
      {"12:00 PM", false, false, "twelve pm"},
      {"9 PM", false, false, "nine pm"},
      {"March 5", false, false, "March fifth"},
      {"may 21st", false, false, "may twenty first"},
      {"May 32", false, false, "May thirty two"},
      {"the 3rd of May", false, false, "the third of May"},
      {"1999", true, false, "nineteen ninety nine"},
      {"1999", false, false, "one thousand nine hundred ninety nine"},
      {"2005", true, false, "twenty oh five"},
      {"2020", true, false, "twenty twenty"},
      {"1900", true, false, "one thousand nine hundred"},
      {"1,234", false, false, "one thousand two hundred thirty four"},
      {"3.14", false, false, "three point one four"},
      {"007", false, false, "seven"},
      {"mp3 and 4k", false, false, "mp3 and 4k"},
      {"I am here", false, false, "I am here"},
  };
  for (const Spoken& c : cases) {
    EXPECT_EQ(spokenForms(QString::fromUtf8(c.written), c.groupedYears, c.zeroMinutes).toStdString(), c.spoken)
        << c.written;
  }
  EXPECT_EQ(ordinalWords(20), "twentieth");
  EXPECT_EQ(ordinalWords(31), "thirty first");
  // Ordinals serve days of a month, so 32 yields an empty string.
  EXPECT_TRUE(ordinalWords(32).isEmpty());
  EXPECT_EQ(spelledOut(-5), "minus five");
}

TEST(FillerSpans, MarksTheSpansThatAreFillersInTheirContext) {
  using Spans = QHash<qsizetype, QList<qsizetype>>;
  auto spans = [](const char* text, const char* language = "en") {
    return contextualFillerLengths(QString::fromUtf8(text), QString::fromUtf8(language));
  };
  // Words are counted from 0 without their marks: "you know" starts at word 1 and is 2 words long.
  EXPECT_TRUE(spans("So, you know, it works").value(1).contains(2));
  EXPECT_TRUE(spans("It is you know fine").value(2).contains(2));
  EXPECT_FALSE(spans("It is you know what I mean").value(2).contains(2));
  EXPECT_FALSE(spans("I mean it").value(0).contains(2));
  EXPECT_TRUE(spans("I mean we should go").value(0).contains(2));
  EXPECT_TRUE(spans("The thing is we lost").value(0).contains(3));
  // A leading "So" belongs to the span, which therefore starts at 0 with 4 words and is not
  // reported again from word 1.
  EXPECT_TRUE(spans("So the thing is, we lost").value(0).contains(4));
  EXPECT_FALSE(spans("So the thing is, we lost").value(1).contains(3));
  EXPECT_EQ(spans("I like it"), Spans{});
  EXPECT_TRUE(spans("it was, like, huge").value(2).contains(1));
  EXPECT_TRUE(spans("wondering like what to do").value(1).contains(1));
  EXPECT_FALSE(spans("about like five people").contains(1));
  EXPECT_TRUE(spans("the the cat").value(0).contains(1));
  // A repeated phrase is marked at its first occurrence, so the words that remain are the later
  // ones.
  EXPECT_TRUE(spans("I think I think so").value(0).contains(2));
  EXPECT_FALSE(spans("le le chat", "fr").contains(0));
  EXPECT_TRUE(spans("um the the cat").value(0).contains(1));
  // The clean-up's own proposals pass only where the guard agrees.
  EXPECT_FALSE(spans("What is it like?").contains(3));
  EXPECT_FALSE(spans("what it's like, honestly").contains(2));
  EXPECT_TRUE(spans("it was like amazing").value(2).contains(1));
}

struct Judged {
  const char* original;
  const char* candidate;
  bool accepted;
};

TEST(DictationFormatting, AcceptsFormattingAndFillerRemovalButNotNewMeaning) {
  // Each row has one direction: "do not" may become "don't", but not the reverse. A minus sign is
  // rejected even where "minus" was spoken, yet the last row passes with the same words because
  // nothing in it changed. Added, replaced and reordered words are all turned down.
  const std::vector<Judged> cases{
      {"i have five dollars", "I have $5.", true},
      {"i have five dollars", "I have $6.", false},
      {"meet me at three oh five pm", "Meet me at 3:05 PM.", true},
      {"meet me at three zero five pm", "Meet me at 3:05 PM.", true},
      {"in nineteen ninety nine", "In 1999.", true},
      {"in one thousand nine hundred ninety nine", "In 1999.", true},
      {"we do not know", "We don't know.", true},
      {"we don't know", "We do not know.", false},
      {"it is five degrees", "It is -5 degrees.", false},
      {"it is minus five degrees", "It is -5 degrees.", false},
      {"um I think it works", "I think it works.", true},
      {"so the thing is we lost", "We lost.", true},
      {"I mean it", "It.", false},
      {"we went home", "We went home today.", false},
      {"we went home", "We went house.", false},
      {"we went home", "Home we went.", false},
      {"What is it like?", "What is it?", false},
      {"what it's like, honestly", "What it's, honestly.", false},
      {"um, it is minus five, we don't know", "um, it is minus five, we don't know", true},
  };
  for (const Judged& c : cases) {
    EXPECT_EQ(preservesDictationFormatting(QString::fromUtf8(c.original), QString::fromUtf8(c.candidate), "en"),
              c.accepted)
        << c.original << " -> " << c.candidate;
  }
}

TEST(DictationFormatting, RewriteFactsKeepNumbersAndNegations) {
  // A rewrite may choose other words, here "could" for "can", as long as its numbers and negations
  // stay the same.
  EXPECT_TRUE(preservesRewriteFacts("can you send it tomorrow", "Could you send it tomorrow?"));
  EXPECT_FALSE(preservesRewriteFacts("send three", "send four"));
  EXPECT_FALSE(preservesRewriteFacts("do it", "don't do it"));
  // Spoken and written numbers compare as equal, so "three" may become "3".
  EXPECT_TRUE(preservesRewriteFacts("send three", "Send 3."));
}

}  // namespace
}  // namespace pellumar
