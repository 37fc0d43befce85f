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

// The steps of a text typed as plain characters, to write the expected plans shortly.
std::vector<TypingPlan::Step> characters(const QString& text) {
  std::vector<TypingPlan::Step> plan;
  for (const QChar character : text) plan.push_back(UnicodeStep{QString(character)});
  return plan;
}

std::vector<TypingPlan::Step> joined(std::initializer_list<std::vector<TypingPlan::Step>> parts) {
  std::vector<TypingPlan::Step> plan;
  for (const auto& part : parts) plan.insert(plan.end(), part.begin(), part.end());
  return plan;
}

// Into a terminal no line break is a key of its own, which would run the line: a trailing one is
// dropped, and text that still has one goes in as a bracketed paste, which shells take as text.
// Nothing in the text can end the bracket early.
TEST(TypingPlan, ATerminalGetsLineBreaksOnlyInsideABracketedPaste) {
  const KeyStep escape{{53}};
  const KeyStep plainReturn{{36}};
  const auto start = joined({{escape}, characters(QStringLiteral("[200~"))});
  const auto end = joined({{escape}, characters(QStringLiteral("[201~"))});
  const std::vector<PlanCase> cases = {
      {"one line", QStringLiteral("ab"), {}, characters(QStringLiteral("ab"))},
      {"a trailing line break", QStringLiteral("ab\n"), {}, characters(QStringLiteral("ab"))},
      {"only line breaks", QStringLiteral("\r\n\n"), {}, {}},
      {"two lines", QStringLiteral("a\nb\r\n"), {},
       joined({start, characters(QStringLiteral("a")), {plainReturn}, characters(QStringLiteral("b")), end})},
      {"a smuggled end mark", QStringLiteral("a\n\x1b[201~b\u009b201~"), {},
       joined({start, characters(QStringLiteral("a")), {plainReturn}, characters(QStringLiteral("[201~b201~")), end})},
      {"control characters", QStringLiteral("a\x03\x04\x1a\x7f\u0085b"), {}, characters(QStringLiteral("ab"))},
  };
  for (const auto& [name, text, strokes, expected] : cases) {
    EXPECT_EQ(TypingPlan::steps(text, strokes, TypingPlan::Destination::terminal), expected) << name;
  }
}

TEST(TypingPlan, NoControlCharacterIsTypedIntoAnApplication) {
  EXPECT_EQ(TypingPlan::steps(QStringLiteral("a\x1b[31mb\x7f\u0085"), {}), characters(QStringLiteral("a[31mb")));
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
