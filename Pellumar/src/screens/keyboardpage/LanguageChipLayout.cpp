/*
 * Breaks a run of items into lines greedily and derives both the total size and the positions from
 * those lines. The two measures arrange separately, so they agree only when given the same width,
 * items and spacing.
 */
#include "screens/keyboardpage/LanguageChipLayout.h"

#include <algorithm>
#include <limits>

namespace pellumar::app {

std::vector<LanguageChipLayout::Row> LanguageChipLayout::arrange(double width, const std::vector<Size>& items) const {
  std::vector<Row> rows(1);
  for (int index = 0; index < static_cast<int>(items.size()); ++index) {
    const Size& item = items[static_cast<size_t>(index)];
    // The test is strict, so an exact fit stays on the line, and an empty line takes its first
    // item however wide. With spacing 8 and width 100, items 40, 50 and 30 wide give 40 + 8 + 50 =
    // 98 on the first line; 98 + 8 + 30 = 136 starts a second.
    if (!rows.back().indices.empty() && width < rows.back().width + spacing + item.width) rows.emplace_back();
    Row& row = rows.back();
    row.width += item.width + (row.indices.empty() ? 0 : spacing);
    row.indices.push_back(index);
    row.height = std::max(row.height, item.height);
  }
  return rows;
}

LanguageChipLayout::Size LanguageChipLayout::sizeThatFits(std::optional<double> proposedWidth,
                                                          const std::vector<Size>& items) const {
  const auto rows = arrange(proposedWidth.value_or(std::numeric_limits<double>::infinity()), items);
  Size size;
  if (proposedWidth) {
    size.width = *proposedWidth;
  } else {
    for (const Row& row : rows) size.width = std::max(size.width, row.width);
  }
  for (const Row& row : rows) size.height += row.height;
  size.height += spacing * static_cast<double>(rows.size() - 1);
  return size;
}

std::vector<LanguageChipLayout::Point> LanguageChipLayout::place(double x, double y, double width,
                                                                 const std::vector<Size>& items) const {
  std::vector<Point> points(items.size());
  double top = y;
  for (const Row& row : arrange(width, items)) {
    double left = x;
    for (const int index : row.indices) {
      const Size& item = items[static_cast<size_t>(index)];
      points[static_cast<size_t>(index)] = {left, top + (row.height - item.height) / 2};
      left += item.width + spacing;
    }
    top += row.height + spacing;
  }
  return points;
}

}  // namespace pellumar::app
