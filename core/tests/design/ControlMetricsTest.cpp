/*
 * Checks the size arithmetic of three controls as plain numbers, with no widget built. Each test
 * calls static metric functions with literal inputs and compares the results exactly, so nothing
 * is shared between tests and their order does not matter. An absent optional stands for "no
 * limit", both as an input and as a result.
 */
#include <gtest/gtest.h>

#include <optional>

#include "pellumar/core/design/MenuPickerMetrics.h"
#include "pellumar/core/design/TabStripMetrics.h"
#include "pellumar/core/design/VornRowMetrics.h"

namespace pellumar {
namespace {

struct PickerCase {
  int options;
  std::optional<int> maxVisible;
  std::optional<double> height;
};

TEST(MenuPickerMetrics, ScrolledListIs34ARowPlus8) {
  // The row count is the smaller of options and maxVisible, with maxVisible raised to at least 1:
  // 5 options with a maximum of -3 give 34 + 8 = 42. No options leave the bare 8, and no maximum
  // gives no height.
  const PickerCase cases[] = {
      {5, 3, 34 * 3 + 8.0}, {2, 6, 34 * 2 + 8.0}, {5, 0, 42.0},    {5, -3, 42.0},
      {0, 4, 8.0},          {0, 0, 8.0},          {5, std::nullopt, std::nullopt},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options << " options, " << c.maxVisible.value_or(-99));
    EXPECT_EQ(MenuPickerMetrics::scrolledListHeight(c.options, c.maxVisible), c.height);
  }
}

// Gaps lie between rows, so three rows have two: 96 + 4 + 8 = 108. An empty list has none and
// stays at 8.
TEST(MenuPickerMetrics, UnscrolledListHoldsItsRowsGapsAndPadding) {
  EXPECT_EQ(MenuPickerMetrics::listContentHeight(0), 8);
  EXPECT_EQ(MenuPickerMetrics::listContentHeight(1), 40);
  EXPECT_EQ(MenuPickerMetrics::listContentHeight(3), 32 * 3 + 2 * 2 + 8);
  EXPECT_EQ(MenuPickerMetrics::facePadding(true), 10);
  EXPECT_EQ(MenuPickerMetrics::facePadding(false), 12);
}

TEST(TabStripMetrics, TrackIsCentredIn44OrFillsItWhenStretched) {
  EXPECT_EQ(TabStripMetrics::itemMinHeight(false), 32);
  EXPECT_EQ(TabStripMetrics::trackHeight(false), 40);
  EXPECT_EQ(TabStripMetrics::controlHeight(false), 44);
  EXPECT_EQ(TabStripMetrics::itemMinHeight(true), 36);
  EXPECT_EQ(TabStripMetrics::trackHeight(true), 44);
  EXPECT_EQ(TabStripMetrics::controlHeight(true), 44);
}

TEST(TabStripMetrics, NaturalWidthIsTheItemsAtLeastTheirMinimumPlusThePadding) {
  EXPECT_EQ(TabStripMetrics::naturalWidth({}, std::nullopt), 8);
  EXPECT_EQ(TabStripMetrics::naturalWidth({50, 90}, std::nullopt), 148);
  // The minimum applies per item: 50 is raised to 80, 90 stays, and 80 + 90 + 8 = 178.
  EXPECT_EQ(TabStripMetrics::naturalWidth({50, 90}, 80), 178);
}

TEST(VornRowMetrics, RegularRowsAreAtLeast52HighAndCompactOnesHaveNoMinimum) {
  EXPECT_EQ(VornRowMetrics::minHeight(false), 52);
  EXPECT_EQ(VornRowMetrics::minHeight(true), std::nullopt);
  EXPECT_EQ(VornRowMetrics::verticalPadding(false), 10);
  EXPECT_EQ(VornRowMetrics::verticalPadding(true), 4);
}

TEST(VornRowMetrics, TheTextColumnNeverShrinksBelow80) {
  EXPECT_EQ(VornRowMetrics::textColumnWidth(500, 100), 500 - 32 - 12 - 100);
  // 300 - 32 - 12 - 250 leaves 6, so the floor of 80 takes over.
  EXPECT_EQ(VornRowMetrics::textColumnWidth(300, 250), 80);
}

}  // namespace
}  // namespace pellumar
