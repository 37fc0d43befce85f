/*
 * Checks the small helpers for single words that separate a word from the punctuation around it.
 */
#include <gtest/gtest.h>

#include "pellumar/core/text/cleanup/CleanupWords.h"

namespace pellumar {
namespace {

using namespace EnglishCleanupRules;

TEST(CleanupWords, CoreKeepsMoneyAndPercentSignsOnlyOnTheirSide) {
  EXPECT_EQ(core("(Basically,"), "basically");
  EXPECT_EQ(core("$5."), "$5");
  EXPECT_EQ(core("50%)"), "50%");
  EXPECT_EQ(core("5$"), "5");
  EXPECT_EQ(core("%5"), "5");
  EXPECT_EQ(core("..."), "");
}

TEST(CleanupWords, TrailingIsTheRunOfMarksAtTheEnd) {
  EXPECT_EQ(trailing("so,"), ",");
  EXPECT_EQ(trailing("today?!"), "?!");
  EXPECT_EQ(trailing("know"), "");
}

// The capital skips an opening bracket. Commas are stripped only from the very end, so the full
// stop in ",then." protects the comma before it.
TEST(CleanupWords, CapitalizedRaisesTheFirstLetterWhereverItStands) {
  EXPECT_EQ(capitalized("(march,"), "(March,");
  EXPECT_EQ(capitalized("123"), "123");
  EXPECT_EQ(stripTrailingCommas("then,,"), "then");
  EXPECT_EQ(stripTrailingCommas(",then."), ",then.");
}

}  // namespace
}  // namespace pellumar
