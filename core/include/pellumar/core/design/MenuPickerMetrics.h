#pragma once

#include <optional>

// Heights of the menu picker's face and option list.
namespace pellumar::MenuPickerMetrics {

inline constexpr double faceMinHeight = 32;
inline constexpr double rowMinHeight = 32;
inline constexpr double rowSpacing = 2;
inline constexpr double listPadding = 4;

// Side padding of the standard face: 10 when compact, 12 otherwise.
constexpr double facePadding(bool compact) { return compact ? 10 : 12; }

// The rows a scrolled list shows: at most `maxVisibleOptions`, and one when that is 0 or below.
constexpr int visibleRows(int optionCount, int maxVisibleOptions) {
  const int limit = maxVisibleOptions >= 1 ? maxVisibleOptions : 1;
  return optionCount < limit ? (optionCount < 0 ? 0 : optionCount) : limit;
}

// The height of the scrolled list when `maxVisibleOptions` is given: 34 a visible row plus 8;
// absent, the list is not scrolled and is as tall as its rows (listContentHeight).
constexpr std::optional<double> scrolledListHeight(int optionCount, std::optional<int> maxVisibleOptions) {
  if (!maxVisibleOptions) return std::nullopt;
  return (rowMinHeight + rowSpacing) * visibleRows(optionCount, *maxVisibleOptions) + 2 * listPadding;
}

// The unscrolled list: its rows, the gaps between them and the padding above and below.
constexpr double listContentHeight(int optionCount) {
  if (optionCount <= 0) return 2 * listPadding;
  return rowMinHeight * optionCount + rowSpacing * (optionCount - 1) + 2 * listPadding;
}

}  // namespace pellumar::MenuPickerMetrics
