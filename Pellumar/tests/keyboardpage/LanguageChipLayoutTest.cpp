/*
 * Pins the line breaking, measuring and placing of LanguageChipLayout with a gap of 8. The flow
 * table drives arrange() directly, while the later tests check that sizeThatFits() and place()
 * agree with the same breaks. Nothing is drawn, so the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "screens/keyboardpage/LanguageChipLayout.h"

namespace pellumar::app {
namespace {

using Size = LanguageChipLayout::Size;
using ChipRow = LanguageChipLayout::Row;

// A row lists the indices of its items, then its width with the gaps between them, then its
// height.
struct FlowCase {
  const char* name;
  double width;
  std::vector<Size> items;
  std::vector<ChipRow> rows;
};

class LanguageChipLayoutFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(LanguageChipLayoutFlow, LinesBreakWhereTheNextItemWouldPassTheWidth) {
  const FlowCase& flow = GetParam();
  EXPECT_EQ(LanguageChipLayout{8}.arrange(flow.width, flow.items), flow.rows);
}

// Two items of 100 need 100 + 8 + 100 = 208: they share a line at 208 and part at 207, so only a
// line that would exceed the width breaks.
INSTANTIATE_TEST_SUITE_P(
    Widths, LanguageChipLayoutFlow,
    ::testing::Values(
        FlowCase{"ThreeOf100In215", 215, {{100, 30}, {100, 30}, {100, 30}}, {{{0, 1}, 208, 30}, {{2}, 100, 30}}},
        FlowCase{"ThreeOf100In207", 207, {{100, 30}, {100, 30}, {100, 30}}, {{{0}, 100, 30}, {{1}, 100, 30}, {{2}, 100, 30}}},
        FlowCase{"ExactlyFilled", 208, {{100, 30}, {100, 30}}, {{{0, 1}, 208, 30}}},
        // Too wide for any line: alone at its own width, and the next item starts a new line.
        FlowCase{"WiderThanTheCard", 120, {{300, 30}, {90, 30}}, {{{0}, 300, 30}, {{1}, 90, 30}}},
        FlowCase{"FirstItemAloneEvenWhenTooWide", 50, {{80, 30}}, {{{0}, 80, 30}}},
        FlowCase{"TallestItemSetsTheLine", 400, {{100, 30}, {60, 17}, {90, 30}}, {{{0, 1, 2}, 266, 30}}},
        FlowCase{"NoItemsOneEmptyLine", 300, {}, {{{}, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageChipLayout, MeasuresTheProposedWidthOrTheWidestLineAndTheLinesWithTheirGaps) {
  const LanguageChipLayout layout{8};
  const std::vector<Size> three{{100, 30}, {100, 30}, {100, 30}};
  EXPECT_EQ(layout.sizeThatFits(215, three), (Size{215, 30 + 8 + 30}));
  EXPECT_EQ(layout.sizeThatFits(207, three), (Size{207, 30 * 3 + 8 * 2}));
  // Without a proposal everything fits on one line.
  EXPECT_EQ(layout.sizeThatFits(std::nullopt, three), (Size{316, 30}));
  // With no items the height is 0, and a proposed width is still returned unchanged.
  EXPECT_EQ(layout.sizeThatFits(std::nullopt, {}), (Size{0, 0}));
  EXPECT_EQ(layout.sizeThatFits(300, {}), (Size{300, 0}));
}

TEST(LanguageChipLayout, PlacesLinesFromTheLeadingEdgeAndCentresItemsInTheirLine) {
  const LanguageChipLayout layout{8};
  // The second item starts at 16 + 100 + 8 = 124 and drops by (30 - 20) / 2 to 15. The third would
  // reach 326 of 215, so it starts a line at 10 + 30 + 8 = 48.
  const auto points = layout.place(16, 10, 215, {{100, 30}, {90, 20}, {120, 30}});
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], (LanguageChipLayout::Point{16, 10}));
  EXPECT_EQ(points[1], (LanguageChipLayout::Point{124, 15})) << "a lower item sits in the middle of its line";
  EXPECT_EQ(points[2], (LanguageChipLayout::Point{16, 48})) << "the next line starts below the first and its gap";
}

}  // namespace
}  // namespace pellumar::app
