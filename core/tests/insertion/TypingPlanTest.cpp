#include <gtest/gtest.h>

#include "pellumar/core/insertion/TypingPlan.h"

namespace pellumar {
namespace {

using TypingPlan::KeyStep;
using TypingPlan::UnicodeStep;

// A part of the US layout as the keyboard reader gives it.
const std::map<QString, KeyStroke> usStrokes = {
    {QStringLiteral("a"), {0, false, false}}, {QStringLiteral("b"), {11, false, false}},
    {QStringLiteral("A"), {0, true, false}},  {QStringLiteral("é"), {14, false, true}},
    {QStringLiteral(" "), {30, false, false}},  // never used: space is fixed
};

struct PlanCase {
  const char* name;
  QString text;
  std::map<QString, KeyStroke> strokes;
  std::vector<TypingPlan::Step> expected;
};

TEST(TypingPlan, StepsForEachKindOfCharacter) {
  const KeyStep shiftReturn{{36, true, false}};
  const std::vector<PlanCase> cases = {
      {"empty", QString(), usStrokes, {}},
      {"a b", QStringLiteral("a b"), usStrokes, {KeyStep{{0}}, KeyStep{{49}}, KeyStep{{11}}}},
      {"capital", QStringLiteral("A"), usStrokes, {KeyStep{{0, true, false}}}},
      {"option layer", QStringLiteral("é"), usStrokes, {KeyStep{{14, false, true}}}},
      {"CRLF is one", QStringLiteral("\r\n"), usStrokes, {shiftReturn}},
      {"LF CR is two", QStringLiteral("\n\r"), usStrokes, {shiftReturn, shiftReturn}},
      {"tab", QStringLiteral("\t"), usStrokes, {KeyStep{{48}}}},
      {"emoji family is one", QStringLiteral("👨‍👩‍👧"), usStrokes, {UnicodeStep{QStringLiteral("👨‍👩‍👧")}}},
      {"flag", QStringLiteral("🇮🇳"), usStrokes, {UnicodeStep{QStringLiteral("🇮🇳")}}},
      {"combining accent", QStringLiteral("e\u0301"), usStrokes, {UnicodeStep{QStringLiteral("e\u0301")}}},
      {"no layout yet", QStringLiteral("a b\n"), {},
       {UnicodeStep{QStringLiteral("a")}, KeyStep{{49}}, UnicodeStep{QStringLiteral("b")}, shiftReturn}},
      {"unicode steps are not merged", QStringLiteral("ßß"), usStrokes,
       {UnicodeStep{QStringLiteral("ß")}, UnicodeStep{QStringLiteral("ß")}}},
  };
  for (const auto& [name, text, strokes, expected] : cases) {
    EXPECT_EQ(TypingPlan::steps(text, strokes), expected) << name;
  }
}

// Devanagari has no key on a Latin layout: every syllable goes as characters, in order, and none
// is split inside a vowel sign or a virama (how far a conjunct holds together is the Unicode
// version's affair).
TEST(TypingPlan, DevanagariGoesAsWholeCharacters) {
  const QString text = QStringLiteral("नमस्ते");
  const auto plan = TypingPlan::steps(text, usStrokes);
  QString joined;
  for (const auto& step : plan) {
    ASSERT_TRUE(std::holds_alternative<UnicodeStep>(step));
    const auto& character = std::get<UnicodeStep>(step).character;
    EXPECT_FALSE(character.front().isMark()) << character.toStdString();
    joined += character;
  }
  EXPECT_EQ(joined, text);
  EXPECT_GE(plan.size(), 3u);
  EXPECT_LE(plan.size(), 4u);
}

}  // namespace
}  // namespace pellumar
