/*
 * Checks the small value types around corrections: how a rule's origin is written and read, what
 * identifies a suggestion, and how an application adds up its usages.
 */
#include <gtest/gtest.h>

#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/CorrectionSuggestion.h"

namespace pellumar {
namespace {

TEST(CorrectionValuesTest, OriginsReadExactlyTheirRawValues) {
  for (const auto origin : {CorrectionRuleOrigin::manual, CorrectionRuleOrigin::learned, CorrectionRuleOrigin::review}) {
    EXPECT_EQ(CorrectionRuleOrigins::fromString(CorrectionRuleOrigins::toString(origin)), origin);
  }
  EXPECT_EQ(CorrectionRuleOrigins::toString(CorrectionRuleOrigin::review), QStringLiteral("review"));
  for (const char* other : {"Manual", "edit", ""}) EXPECT_FALSE(CorrectionRuleOrigins::fromString(other)) << other;
}

// A new rule starts out as not learned. The review origin counts as learned too, so isLearned
// cannot be a plain comparison with the learned origin.
TEST(CorrectionValuesTest, OnlyTypedRulesAreNotLearned) {
  CorrectionRule rule;
  EXPECT_FALSE(rule.isLearned());
  rule.origin = CorrectionRuleOrigin::learned;
  EXPECT_TRUE(rule.isLearned());
  rule.origin = CorrectionRuleOrigin::review;
  EXPECT_TRUE(rule.isLearned());
}

TEST(CorrectionValuesTest, ASuggestionIsIdentifiedByItsRuleAndItsLowerCasedWord) {
  const QUuid rule = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
  const CorrectionSuggestion suggestion{rule, QStringLiteral("Kubernets"), QStringLiteral("Kubernetes"),
                                        CorrectionLanguageScope::all};
  // The id is the upper-case UUID without braces, a bar, then the heard word in lower case. The
  // replacement is not part of it.
  EXPECT_EQ(suggestion.id(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E|kubernets"));
}

TEST(CorrectionValuesTest, AnApplicationCountsEveryReplacementOfItsUsages) {
  EXPECT_EQ(CorrectionApplication{}.correctionCount(), 0);
  // Two usages with 2 and 3 replacements count as 5, not as 2; no usages give 0.
  const CorrectionApplication application{QStringLiteral("text"),
                                          {{QUuid::createUuid(), 2}, {QUuid::createUuid(), 3}}};
  EXPECT_EQ(application.correctionCount(), 5);
}

}  // namespace
}  // namespace pellumar
