/*
 * Tests the decisions around writing into another application's text field, as pure functions of
 * values already read from it. Some are asked before a write: whether the field takes text through
 * accessibility, and whether a paste is allowed and meant for this application. The others are
 * asked afterwards and compare the field before and after to tell whether the write arrived.
 * Readings can be absent on either side, and an absent one is never taken as proof of success.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/TextInsertionRules.h"

namespace pellumar {
namespace {

using namespace TextInsertionRules;
using OptText = std::optional<QString>;

struct AccessibilityCase {
  OptText role;
  OptText subrole;
  bool web;
  bool terminal;
  bool allowed;
};

// The role decides first and the subrole refines it. A text area is enough by itself, a text field
// or combo box needs the search subrole, and a button is refused even with it. A web or terminal
// host turns down a text area that would otherwise pass.
TEST(TextInsertionRules, WhichFieldsTakeTextThroughAccessibility) {
  const QString area = QStringLiteral("AXTextArea"), field = QStringLiteral("AXTextField"),
                combo = QStringLiteral("AXComboBox"), search = QStringLiteral("AXSearchField");
  const std::vector<AccessibilityCase> cases = {
      {area, std::nullopt, false, false, true},   {area, search, false, false, true},
      {field, std::nullopt, false, false, false}, {field, search, false, false, true},
      {combo, std::nullopt, false, false, false}, {combo, search, false, false, true},
      {field, secureTextFieldSubrole, false, false, false}, {area, std::nullopt, true, false, false},
      {area, std::nullopt, false, true, false},   {std::nullopt, search, false, false, false},
      {QStringLiteral("AXButton"), search, false, false, false},
  };
  for (const auto& [role, subrole, web, terminal, allowed] : cases) {
    EXPECT_EQ(allowsAccessibilityInsertion(role, subrole, web, terminal), allowed)
        << role.value_or("-").toStdString() << " " << subrole.value_or("-").toStdString() << web << terminal;
  }
  EXPECT_TRUE(allowsSyntheticPaste(false, std::nullopt));
  EXPECT_TRUE(allowsSyntheticPaste(false, search));
  // Either ground is enough to refuse: the flag without any subrole, or the secure subrole without
  // the flag.
  EXPECT_FALSE(allowsSyntheticPaste(true, std::nullopt));
  EXPECT_FALSE(allowsSyntheticPaste(false, secureTextFieldSubrole));
}

// One visible change is enough, in the text or in the caret, but it needs a reading on both sides.
// Inserting an empty text changes nothing and still counts as done.
TEST(TextInsertionRules, AnInsertionThatChangedNothingHadNoEffect) {
  const std::optional<TextRange> caret{TextRange{3, 0}}, moved{TextRange{5, 0}}, none;
  EXPECT_TRUE(didAccessibilityInsertionTakeEffect(QString(), "abc", caret, "abc", caret));
  EXPECT_TRUE(didAccessibilityInsertionTakeEffect("de", "abc", caret, "abcde", moved));
  EXPECT_TRUE(didAccessibilityInsertionTakeEffect("de", "abc", caret, "abc", moved));
  EXPECT_TRUE(didAccessibilityInsertionTakeEffect("de", std::nullopt, caret, std::nullopt, moved));
  EXPECT_FALSE(didAccessibilityInsertionTakeEffect("de", "abc", caret, "abc", caret));
  // The text looks inserted, but there is no earlier text to compare it with and no later caret,
  // so nothing is proven.
  EXPECT_FALSE(didAccessibilityInsertionTakeEffect("de", std::nullopt, caret, "abcde", none));
  EXPECT_FALSE(didAccessibilityInsertionTakeEffect("de", "abc", none, std::nullopt, moved));
}

// Offset 4 and length 4 mark helo, and the field must then equal the text with just that part
// replaced.
TEST(TextInsertionRules, AReplacementTookEffectOnlyWhenTheFieldHoldsExactlyIt) {
  const QString before = QStringLiteral("say helo world");
  EXPECT_TRUE(didAccessibilityReplacementTakeEffect(before, 4, 4, "hello", QStringLiteral("say hello world")));
  EXPECT_FALSE(didAccessibilityReplacementTakeEffect(before, 4, 4, "hello", before));
  EXPECT_FALSE(didAccessibilityReplacementTakeEffect(before, 4, 4, "hello", std::nullopt));
  EXPECT_FALSE(didAccessibilityReplacementTakeEffect(before, -1, 4, "hello", QStringLiteral("hello")));
  // The range 12 to 16 runs past the 14 characters of the text. The given result is what cutting
  // the range short would produce, and it must still be refused.
  EXPECT_FALSE(didAccessibilityReplacementTakeEffect(before, 12, 4, "x", QStringLiteral("say helo worx")));
  // Offsets count UTF-16 units, so this one emoji has length 2.
  EXPECT_TRUE(didAccessibilityReplacementTakeEffect("😀", 0, 2, "ok", QStringLiteral("ok")));
}

struct LandingCase {
  OptText after;
  WriteLanding landing;
};

// A write read again after its answer did not come: only the field as the write makes it is
// landed, only the field as it was is untouched; half a write (the selection deleted, the text
// not in), a text elsewhere, or no reading at all is neither.
TEST(TextInsertionRules, AWriteWithoutAnAnswerIsJudgedByTheFieldReadAgain) {
  const QString before = QStringLiteral("keep this");
  const std::vector<LandingCase> cases = {
      {QStringLiteral("keep that"), WriteLanding::landed},
      {before, WriteLanding::untouched},
      {QStringLiteral("keep "), WriteLanding::unsettled},
      {QStringLiteral("keep thisthat"), WriteLanding::unsettled},
      {QStringLiteral("keep that that"), WriteLanding::unsettled},
      {std::nullopt, WriteLanding::unsettled},
  };
  for (const auto& [after, landing] : cases) {
    // The range {5, 4} covers "this", so a landed write reads "keep that" and nothing else.
    EXPECT_EQ(landingOfWrite(before, {5, 4}, QStringLiteral("that"), after), landing) << after.value_or("-").toStdString();
  }
  // Before and after are identical here, so the check for landed has to come before the check for
  // untouched.
  EXPECT_EQ(landingOfWrite(before, {5, 4}, QStringLiteral("this"), before), WriteLanding::landed)
      << "a text equal to what it replaces is in either way";
}

// Without a second value there is nothing to match and any application will do. With one, the
// first must be equal to it, and an absent first value does not match 42.
TEST(TextInsertionRules, PasteOnlyIntoTheIntendedApplication) {
  EXPECT_TRUE(shouldPaste(std::nullopt, std::nullopt));
  EXPECT_FALSE(shouldPaste(std::nullopt, 42));
  EXPECT_TRUE(shouldPaste(42, 42));
  EXPECT_FALSE(shouldPaste(7, 42));
  EXPECT_TRUE(shouldPaste(7, std::nullopt));
}

}  // namespace
}  // namespace pellumar
