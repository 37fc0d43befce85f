#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <algorithm>
#include <string>

#include "screens/overlay/drawing/VornDotLettering.h"

namespace pellumar::app {
namespace {

using Dot = VornDotLettering::Dot;

int columnsOf(const std::string& text) {
  const auto lettering = VornDotLettering::make(text);
  return lettering ? lettering->columns : -1;
}

std::vector<Dot> marksOf(const VornDotLettering& lettering) {
  std::vector<Dot> marks;
  for (const Dot& dot : lettering.dots) {
    if (std::abs(dot.row) > 2) marks.push_back(dot);
  }
  return marks;
}

TEST(VornDotLettering, MeasuresTextsInColumns) {
  const std::pair<std::string, int> cases[] = {
      {"No speech detected", 83},
      {"PELLUMAR", 40},
      {"A B", 12},
      {"No speech", 42},
      {"detected", 37},
      {"pellumar", 40},
      {"  PELLUMAR\n", 40},
      {"PELLUMAR.", 40},
      {"PELLUMAR!!.", 40},
      {"PELLUMAR\u3002", 40},
      {"PELLUMAR\uFF01", 40},
      // A space uncovered by removing the final full stop stays: widths 4 and 3, then 3 empty columns.
      {"AT .", 11},
      {"AT", 8},
      {"MI", 9},
  };
  for (const auto& [text, columns] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(columnsOf(text), columns);
  }
}

TEST(VornDotLettering, TextsTheFontCannotWriteGiveNoLettering) {
  for (const std::string text : {"Ready?", "Take 2", "one, two", "don't", "", "   ", "...", "!.!", "\u00B4A",
                                 "A \u0301B", "Ω"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(VornDotLettering::make(text));
    EXPECT_TRUE(VornDotLettering::arrangements(text).empty());
  }
}

TEST(VornDotLettering, TwoOneLetterWordsSitAroundTheSpacesColumns) {
  const auto lettering = VornDotLettering::make("A B");
  ASSERT_TRUE(lettering);
  const auto [aMin, aMax] = std::minmax_element(lettering->dots.begin(), lettering->dots.begin() + 12,
                                                [](const Dot& a, const Dot& b) { return a.column < b.column; });
  EXPECT_EQ(aMin->column, 0);
  EXPECT_EQ(aMax->column, 3);
  const auto [bMin, bMax] = std::minmax_element(lettering->dots.begin() + 12, lettering->dots.end(),
                                                [](const Dot& a, const Dot& b) { return a.column < b.column; });
  EXPECT_EQ(bMin->column, 8);
  EXPECT_EQ(bMax->column, 11);
  // Letter by letter, each from the top row, left to right.
  EXPECT_EQ(lettering->dots.front(), (Dot{1, -2, 1.0 / 11}));
  EXPECT_EQ(lettering->dots.size(), 12u + 13u);
}

TEST(VornDotLettering, AlongRunsFromTheFirstToTheLastColumn) {
  const auto lettering = VornDotLettering::make("PELLUMAR");
  ASSERT_TRUE(lettering);
  for (const Dot& dot : lettering->dots) {
    EXPECT_DOUBLE_EQ(dot.along, dot.column / 39.0);
    if (dot.column == 0) {
      EXPECT_EQ(dot.along, 0.0);
    }
    if (dot.column == 39) {
      EXPECT_EQ(dot.along, 1.0);
    }
  }
  EXPECT_TRUE(std::any_of(lettering->dots.begin(), lettering->dots.end(), [](const Dot& d) { return d.column == 39; }));
}

TEST(VornDotLettering, EachAccentLightsItsColumnsAboveOrBelowItsLetter) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, int>> marks;  // column, row
  };
  const Case cases[] = {
      {"\u00C9", {{2, -3}}},                   // acute on a four-wide E
      {"\u00C8", {{1, -3}}},                   // grave
      {"\u00C4", {{0, -3}, {3, -3}}},          // diaeresis
      {"\u00C5", {{1, -3}, {2, -3}}},          // ring above
      {"\u00C2", {{1, -3}, {2, -3}}},          // circumflex
      {"\u00D1", {{1, -3}, {2, -3}}},          // tilde
      {"\u00C7", {{2, 3}}},                    // cedilla
      {"\u00e9", {{2, -3}}},                   // lower case, upper-cased first
      {"\u00CD", {{1, -3}}},                   // acute on the three-wide I
      {"\u00CE", {{1, -3}}},                   // the inner bar of a narrow letter is one dot
      {"A\u00C9", {{7, -3}}},                  // over the second letter
      {"E\u0301\u0308", {{2, -3}, {0, -3}, {3, -3}}},  // several accents on one letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto lettering = VornDotLettering::make(c.text);
    ASSERT_TRUE(lettering);
    std::vector<std::pair<int, int>> marks;
    for (const Dot& dot : marksOf(*lettering)) marks.emplace_back(dot.column, dot.row);
    EXPECT_EQ(marks, c.marks);
    // An accent's dots follow its letter's.
    EXPECT_EQ(std::abs(lettering->dots.back().row), 3);
  }
}

TEST(VornDotLettering, UpperCasesInTheUsersLocale) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  // In Turkish a dotted i becomes a capital I with a dot above, which the font has no accent for.
  EXPECT_FALSE(VornDotLettering::make("hi"));
  icu::Locale::setDefault(icu::Locale("en", "GB"), status);
  EXPECT_EQ(columnsOf("hi"), 8);
  icu::Locale::setDefault(previous, status);
}

TEST(VornDotLettering, NoSpeechDetectedHasThreeArrangementsInOrder) {
  const auto arrangements = VornDotLettering::arrangements("No speech detected");
  ASSERT_EQ(arrangements.size(), 3u);
  const auto oneLine = VornDotLettering::make("No speech detected");
  const auto top = VornDotLettering::make("No speech");
  const auto bottom = VornDotLettering::make("detected");
  ASSERT_TRUE(oneLine && top && bottom);
  EXPECT_EQ(arrangements[0].spots.size(), oneLine->dots.size());
  EXPECT_EQ(arrangements[1].spots.size(), top->dots.size() + bottom->dots.size());
  EXPECT_EQ(arrangements[2].spots.size(), top->dots.size());

  // One line: centred on x = 0, rows as they are.
  const auto& first = arrangements[0].spots.front();
  EXPECT_DOUBLE_EQ(first.x, oneLine->dots.front().column - 41.0);
  EXPECT_DOUBLE_EQ(first.y, oneLine->dots.front().row);
  double minX = 1e9, maxX = -1e9;
  for (const auto& spot : arrangements[0].spots) minX = std::min(minX, spot.x), maxX = std::max(maxX, spot.x);
  EXPECT_DOUBLE_EQ(minX, -41);
  EXPECT_DOUBLE_EQ(maxX, 41);

  // Two lines 6.5 rows apart around y = 0, each centred; along runs over both.
  const auto& lines = arrangements[1].spots;
  const auto& line2 = lines[top->dots.size()];
  EXPECT_DOUBLE_EQ(lines.front().y, -3.25 + top->dots.front().row);
  EXPECT_DOUBLE_EQ(lines.front().x, top->dots.front().column - 20.5);
  EXPECT_DOUBLE_EQ(line2.y, 3.25 + bottom->dots.front().row);
  EXPECT_DOUBLE_EQ(line2.x, bottom->dots.front().column - 18.0);
  EXPECT_DOUBLE_EQ(line2.along, (bottom->dots.front().along + 1) / 2);
  EXPECT_FALSE(line2.isMark);
}

TEST(VornDotLettering, TheBestSplitHasTheNarrowestWidestLine) {
  const std::pair<std::string, size_t> cases[] = {{"PELLUMAR", 1}, {"AB CD EF GH", 2}, {"A B", 2}};
  for (const auto& [text, count] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(VornDotLettering::arrangements(text).size(), count);
  }
  // "AB CD | EF GH" measures 22 against 35 for either other split.
  const auto split = VornDotLettering::arrangements("AB CD EF GH")[1];
  const auto expected = VornDotLettering::make("AB CD");
  ASSERT_TRUE(expected);
  EXPECT_DOUBLE_EQ(split.spots.front().x, expected->dots.front().column - (expected->columns - 1) / 2.0);
  // A line that cannot be lettered drops its candidate.
  EXPECT_EQ(VornDotLettering::arrangements("A 1").size(), 0u);
}

TEST(VornDotLettering, AccentSpotsAreMarks) {
  const auto arrangements = VornDotLettering::arrangements("\u00C9");
  ASSERT_EQ(arrangements.size(), 1u);
  EXPECT_TRUE(arrangements[0].spots.back().isMark);
  EXPECT_FALSE(arrangements[0].spots.front().isMark);
}

}  // namespace
}  // namespace pellumar::app
