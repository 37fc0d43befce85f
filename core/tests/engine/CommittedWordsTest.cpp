#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "pellumar/core/engine/CommittedWords.h"
#include "pellumar/core/engine/LiveStreamUpdate.h"

namespace pellumar {
namespace {

struct Step {
  const char* text;
  bool final;
  const char* newWords;
  const char* remainder;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// One stream's steps in order: what each step commits and what is left to show after it.
class CommittedWordsSteps : public ::testing::TestWithParam<Case> {};

TEST_P(CommittedWordsSteps, HandOutEachWordOnceAndWhole) {
  CommittedWords words;
  for (const Step& step : GetParam().steps) {
    const QString text = QString::fromUtf8(step.text);
    EXPECT_EQ(words.newWords(text, step.final), QString::fromUtf8(step.newWords)) << step.text;
    EXPECT_EQ(words.remainder(text), QString::fromUtf8(step.remainder)) << step.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CommittedWordsSteps,
    ::testing::Values(
        Case{"halfSpokenWordWaits", {{"hello wor", false, "hello", " wor"}, {"hello world ", false, "world", " "}}},
        Case{"noSpaceNoCommit", {{"hello", false, "", "hello"}, {"helloooooooo", false, "", "helloooooooo"}}},
        Case{"finalCommitsTheLastWord", {{"hello wor", false, "hello", " wor"}, {"hello world", true, "world", ""}}},
        // The decoder revised a word already handed out, keeping the length: the revised word is
        // not handed out again and the next words come whole.
        Case{"sameLengthRevision",
             {{"the cat sat", false, "the cat", " sat"},
              {"the cap sat", false, "", " sat"},
              {"the cap sat on", false, "sat", " on"},
              {"the cap sat on", true, "on", ""}}},
        // A revision that grows a handed-out word never hands out its tail.
        Case{"longerRevisedWord",
             {{"the cat sat", false, "the cat", " sat"}, {"the cats sat on", false, "sat", " on"}}},
        // Shrinking below what was handed out and growing again repeats nothing.
        Case{"shrinkThenGrow",
             {{"one two three four", false, "one two three", " four"},
              {"one two", false, "", ""},
              {"one two three four five", false, "four", " five"}}},
        Case{"onlyWhitespaceAfterCommitted", {{"hello ", false, "hello", " "}, {"hello  ", false, "", "  "}}},
        Case{"newlinesAreWhitespace", {{"hello\nworld\nag", false, "hello\nworld", "\nag"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommittedWords, CountsCharactersAsTheUserSeesThem) {
  CommittedWords words;
  // "é" written as e and a combining accent, and a family emoji of several code points.
  const QString text = QStringLiteral("caf") + QStringLiteral("e\u0301 ") + QString::fromUtf8("👨‍👩‍👧 x");
  EXPECT_EQ(words.newWords(text, false), QStringLiteral("cafe\u0301 ") + QString::fromUtf8("👨‍👩‍👧"));
  EXPECT_EQ(words.emittedCount(), 6);
}

TEST(CommittedWords, CountsFollowTheHandedOutText) {
  CommittedWords words;
  words.newWords(QStringLiteral("hello wor"), false);
  EXPECT_EQ(words.emittedCount(), 5);
  words.newWords(QStringLiteral("hello world "), false);
  EXPECT_EQ(words.emittedCount(), 11);
  // Shrinking keeps what was handed out.
  EXPECT_EQ(words.newWords(QStringLiteral("hello"), false), QString());
  EXPECT_EQ(words.emittedCount(), 11);
  EXPECT_EQ(words.remainder(QStringLiteral("hello")), QString());
}

TEST(LiveStreamUpdate, EqualWhenBothFieldsAre) {
  EXPECT_EQ((LiveStreamUpdate{QStringLiteral("a"), QStringLiteral("b")}),
            (LiveStreamUpdate{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_NE((LiveStreamUpdate{QStringLiteral("a"), QStringLiteral("b")}),
            (LiveStreamUpdate{QStringLiteral("a"), QStringLiteral("c")}));
}

}  // namespace
}  // namespace pellumar
