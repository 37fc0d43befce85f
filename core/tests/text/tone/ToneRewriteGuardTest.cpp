/*
 * Checks the guard that decides whether a model's rewrite still says what the original said. A
 * candidate is compared on several points at once: numbers, names, negation, questions, added
 * preambles or refusals, and length. The second test looks at the number and name readers on their
 * own.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/text/tone/ToneRewriteGuard.h"

namespace pellumar {
namespace {

TEST(ToneRewriteGuard, AcceptsOnlyRewritesThatKeepTheFacts) {
  struct Case {
    const char* original;
    const char* candidate;
    bool accepted;
  };
  // Digits and number words are equal, so 3 matches "three", and "can't" matches "cannot" with
  // either apostrophe. The repeated "w" rows isolate length: for ten words, 5 to 24 are accepted,
  // while 4 and 25 are refused. The row of ten number words keeps its length and fails for losing
  // its numbers.
  const std::vector<Case> cases{
      {"Send 3 copies by Friday", "Please send three copies by Friday.", true},
      {"Send 3 copies by Friday", "Please send three copies by friday.", true},
      {"Send 3 copies by Friday", "Please send three copies by Monday.", false},
      {"Send 3 copies by Friday", "Please send four copies by Friday.", false},
      {"I can't come", "I am unable to attend", false},
      {"I can't come", "I cannot come.", true},
      {"I can\u2019t come", "I can't come.", true},
      {"here's the plan for today", "Here is the plan for today.", true},
      {"the plan for today", "Here is the rewritten message: the plan for today.", false},
      {"can you fix it", "I cannot help with that request.", false},
      {"Can you send it?", "Please send it.", false},
      {"one two three four five six seven eight nine ten", "a b c d e f g h i j", false},
      {"w w w w w w w w w w", "a b c d e", true},
      {"w w w w w w w w w w", "a b c d", false},
      {"w w w w w w w w w w", "a b c d e f g h i j k l m n o p q r s t u v w x", true},
      {"w w w w w w w w w w", "a b c d e f g h i j k l m n o p q r s t u v w x y", false},
      {"hello", "   \n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToneRewriteGuard::accepts(QString::fromUtf8(c.original), QString::fromUtf8(c.candidate)), c.accepted) << c.candidate;
  }
}

TEST(ToneRewriteGuard, ReadsNumbersAndNames) {
  // Number words are read one by one and not added up to 25.
  EXPECT_EQ(ToneRewriteGuard::numbers("twenty five"), QStringList({"20", "5"}));
  // The result is sorted as text, so "10" comes before "2" and spoken order does not matter.
  EXPECT_EQ(ToneRewriteGuard::numbers("2 and 10"), QStringList({"10", "2"}));
  // The comma splits 2,500 into 2 and 500, 007 loses its zeros, and "mp3" with "3rd" yields a
  // single 3.
  EXPECT_EQ(ToneRewriteGuard::numbers("mp3 3rd 5pm 2,500 007"), QStringList({"2", "3", "5", "500", "7"}));
  // "Sam" and "Then" open sentences, where a capital proves nothing, so they are left out.
  EXPECT_EQ(ToneRewriteGuard::capitalisedNames("Sam met Ana. Then Bob left"), QStringList({"Ana", "Bob"}));
}

}  // namespace
}  // namespace pellumar
