/*
 * Checks a word lookup that asks a spell checker for US and British spellings and remembers the
 * answers. The fixture's fake checker knows five words and counts its calls, which is how the
 * tests tell a remembered answer from a fresh question.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/OrdinaryEnglishWords.h"
#include "pellumar/testing/fakes/FakeSpellChecker.h"

namespace pellumar {
namespace {

class OrdinaryEnglishWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    checker->addWord("en_US", "color");
    checker->addWord("en_GB", "colour");
    checker->addWord("en_US", "John");
    checker->addWord("en_US", "it");
    checker->addWord("en_US", "Paris");
  }
  // Declared before words, which is built from it; members are initialised in this order. SetUp
  // can still add words afterwards because both share the one checker.
  std::shared_ptr<platform::FakeSpellChecker> checker = std::make_shared<platform::FakeSpellChecker>();
  OrdinaryEnglishWords words{checker};
};

TEST_F(OrdinaryEnglishWordsTest, AcceptsUSAndBritishSpellings) {
  EXPECT_TRUE(words.contains("color"));
  EXPECT_TRUE(words.contains("colour"));
  EXPECT_FALSE(words.contains("colr"));
}

TEST_F(OrdinaryEnglishWordsTest, ChecksPossessivesWithoutTheirEnding) {
  EXPECT_TRUE(words.contains("John's"));
  EXPECT_FALSE(words.contains("JOHN'S"));  // checked as "JOHN", a spelling the checker lacks
  EXPECT_TRUE(words.contains(QString::fromUtf8("it’s")));
  EXPECT_FALSE(words.contains(""));
  // Nothing is left once the ending is taken off, so this counts as empty.
  EXPECT_FALSE(words.contains("'s"));
}

TEST_F(OrdinaryEnglishWordsTest, AsksTheCheckerOncePerExactSpelling) {
  EXPECT_TRUE(words.contains("color"));
  // The count is compared with itself because one lookup may ask the checker more than once.
  const int afterFirst = checker->callCount();
  EXPECT_TRUE(words.contains("color"));
  EXPECT_EQ(checker->callCount(), afterFirst);
  EXPECT_TRUE(words.contains("Paris"));
  // The cache is keyed by exact spelling, so the answer for "Paris" is not reused here.
  EXPECT_FALSE(words.contains("paris"));
}

TEST_F(OrdinaryEnglishWordsTest, EmptiesItsCacheWholeWhenItOverflows) {
  EXPECT_TRUE(words.contains("color"));
  // With "color" already held, the loop takes the cache one past its limit without emptying it.
  for (int i = 0; i < OrdinaryEnglishWords::cacheLimit; ++i) words.contains(QString("w%1").arg(i));
  // 5,001 answers are held; the next new word empties the cache, so "color" is asked again.
  words.contains("overflow");
  const int before = checker->callCount();
  EXPECT_TRUE(words.contains("color"));
  EXPECT_GT(checker->callCount(), before);
}

TEST_F(OrdinaryEnglishWordsTest, HandsOutAPredicate) {
  const auto check = OrdinaryEnglishWords::check(std::make_shared<OrdinaryEnglishWords>(checker));
  EXPECT_TRUE(check("colour"));
  EXPECT_FALSE(check("colr"));
}

}  // namespace
}  // namespace pellumar
