#include <gtest/gtest.h>

#include "pellumar/platform/language/SystemSpellChecker.h"

namespace pellumar::platform {
namespace {

TEST(SystemSpellChecker, KnowsUSAndBritishSpellings) {
  const auto checker = systemSpellChecker();
  EXPECT_TRUE(checker->isCorrectlySpelled("color", "en_US"));
  EXPECT_TRUE(checker->isCorrectlySpelled("colour", "en_GB"));
  EXPECT_FALSE(checker->isCorrectlySpelled("colour", "en_US"));
  EXPECT_FALSE(checker->isCorrectlySpelled("xqzvbrt", "en_US"));
}

TEST(SystemSpellChecker, AMissingDictionaryReadsEveryWordAsCorrect) {
  EXPECT_TRUE(systemSpellChecker()->isCorrectlySpelled("xqzvbrt", "zz_ZZ"));
}

}  // namespace
}  // namespace pellumar::platform
