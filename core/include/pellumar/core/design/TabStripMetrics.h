#pragma once

#include <algorithm>
#include <optional>
#include <vector>

// Heights and widths of the tab strip: items on a sunken track padded by 4, in a control at least
// 44 high.
namespace pellumar::TabStripMetrics {

inline constexpr double trackPadding = 4;
inline constexpr double controlMinHeight = 44;
inline constexpr double itemPadding = 14;
inline constexpr double badgeMinHeight = 18;

constexpr double itemMinHeight(bool fillsWidth) { return fillsWidth ? 36 : 32; }
constexpr double trackHeight(bool fillsWidth) { return itemMinHeight(fillsWidth) + 2 * trackPadding; }
constexpr double controlHeight(bool fillsWidth) { return std::max(controlMinHeight, trackHeight(fillsWidth)); }

// A strip that keeps its items' own widths: each item at least `minimumItemWidth`, plus the
// track's padding on both sides (8 for no items).
inline double naturalWidth(const std::vector<double>& itemWidths, std::optional<double> minimumItemWidth) {
  double width = 2 * trackPadding;
  for (double item : itemWidths) width += std::max(item, minimumItemWidth.value_or(0));
  return width;
}

}  // namespace pellumar::TabStripMetrics
