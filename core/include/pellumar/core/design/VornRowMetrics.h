#pragma once

#include <algorithm>
#include <optional>

// The option row of the settings lists: a text column beside a trailing control.
namespace pellumar::VornRowMetrics {

inline constexpr double sidePadding = 16;
inline constexpr double spacing = 12;
inline constexpr double textColumnMinWidth = 80;

constexpr double verticalPadding(bool compact) { return compact ? 4 : 10; }
// A regular row is at least 52 high; a compact one has no minimum.
constexpr std::optional<double> minHeight(bool compact) {
  return compact ? std::nullopt : std::optional<double>(52);
}

// The text column's width in a row `rowWidth` wide whose trailing control takes `trailingWidth`:
// what the control leaves, but never below 80.
constexpr double textColumnWidth(double rowWidth, double trailingWidth) {
  return std::max(textColumnMinWidth, rowWidth - 2 * sidePadding - spacing - trailingWidth);
}

}  // namespace pellumar::VornRowMetrics
