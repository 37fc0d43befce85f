/*
 * Checks the list of insertion methods chosen per program: its order, its lookup and its stored
 * JSON form. Identifiers are compared without regard to case throughout, and a program without a
 * rule gets the automatic method. Decoding is all or nothing, and it takes a readable list as it
 * stands, without sorting it or merging duplicates.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/InsertionAppRules.h"

namespace pellumar {
namespace {

using Rule = InsertionAppRules::Rule;

// Reduces the rules to their names so that a test can compare the order alone.
std::vector<QString> names(const InsertionAppRules& rules) {
  std::vector<QString> result;
  for (const auto& rule : rules.rules()) result.push_back(rule.name);
  return result;
}

TEST(InsertionAppRules, NewRulesGoInNameOrderAndACaseTwinReplacesInPlace) {
  InsertionAppRules rules({{QStringLiteral("org.gamma"), QStringLiteral("gamma"), InsertionMethod::paste},
                           {QStringLiteral("org.alpha"), QStringLiteral("alpha"), InsertionMethod::type},
                           {QStringLiteral("org.beta"), QStringLiteral("Beta"), InsertionMethod::copyOnly}});
  // Case is ignored in the ordering; a plain comparison would put the capital B of Beta before
  // alpha.
  EXPECT_EQ(names(rules), (std::vector<QString>{"alpha", "Beta", "gamma"}));

  // The replacement keeps its slot, so zulu stays in front of Beta. The list is therefore not
  // sorted by name at all times, and nothing may rely on that, for example a binary search.
  rules.set({QStringLiteral("ORG.ALPHA"), QStringLiteral("zulu"), InsertionMethod::copyOnly});
  EXPECT_EQ(names(rules), (std::vector<QString>{"zulu", "Beta", "gamma"}));
  EXPECT_EQ(rules.method(QStringLiteral("Org.Alpha")), InsertionMethod::copyOnly);
  EXPECT_EQ(rules.method(QStringLiteral("org.delta")), InsertionMethod::automatic);
  EXPECT_EQ(rules.method(std::nullopt), InsertionMethod::automatic);

  // A copy to compare with, which shows that removing an unknown identifier changes nothing.
  const auto before = rules;
  rules.remove(QStringLiteral("org.unknown"));
  EXPECT_EQ(rules, before);
  rules.remove(QStringLiteral("ORG.BETA"));
  EXPECT_EQ(names(rules), (std::vector<QString>{"zulu", "gamma"}));
}

TEST(InsertionAppRules, RoundTripsThroughItsStoredForm) {
  const InsertionAppRules rules({{QStringLiteral("XTerm"), QStringLiteral("XTerm"), InsertionMethod::paste},
                                 {QStringLiteral("Code"), QStringLiteral("Code"), InsertionMethod::type}});
  const auto data = rules.encoded();
  // Encoding gives an optional, so the test stops here if there is nothing to decode.
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(InsertionAppRules::decoded(data), rules);
}

TEST(InsertionAppRules, UnreadableStoredValuesGiveNoRules) {
  // The last entry begins with a valid rule and still gives no rules, since one bad element
  // discards the whole list. Method names are case-sensitive: Paste is not paste.
  const std::vector<QByteArray> unreadable = {
      "not json",
      "[]",
      R"({"rules": {}})",
      R"({"rules": [{"bundleIdentifier": "a", "name": "A"}]})",
      R"({"rules": [{"bundleIdentifier": "a", "name": "A", "method": "Paste"}]})",
      R"({"rules": [{"bundleIdentifier": "b", "name": "B", "method": "type"},
                    {"bundleIdentifier": 7, "name": "A", "method": "paste"}]})",
  };
  for (const auto& data : unreadable) {
    EXPECT_TRUE(InsertionAppRules::decoded(data).rules().empty()) << data.toStdString();
  }
  // No stored value at all is treated like an unreadable one.
  EXPECT_TRUE(InsertionAppRules::decoded(std::nullopt).rules().empty());
}

TEST(InsertionAppRules, StoredDuplicatesAreKeptAndTheFirstAnswers) {
  const auto rules = InsertionAppRules::decoded(QByteArray(
      R"({"rules": [{"method": "type", "bundleIdentifier": "com.x", "name": "Z"},
                    {"bundleIdentifier": "COM.X", "name": "A", "method": "copyOnly"}]})"));
  // Guards the index in the next line, which would read past the end of an empty list.
  ASSERT_EQ(rules.rules().size(), 2u);
  EXPECT_EQ(rules.rules()[0].name, QStringLiteral("Z"));
  // Both stored rules match com.X when case is ignored. The earlier one wins, so the answer is
  // type and not copyOnly.
  EXPECT_EQ(rules.method(QStringLiteral("com.X")), InsertionMethod::type);
}

}  // namespace
}  // namespace pellumar
