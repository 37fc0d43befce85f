#pragma once

#include <optional>
#include <vector>

namespace pellumar::app {

// The flow of the Languages card: chips and the add menu left to right, a new line whenever the
// next item would pass the available width. Nothing is shrunk: an item wider than the width
// stands alone on its line at its own width. Lines keep the leading edge, and each item is
// centred in its line's height. No state: every measure arranges afresh.
struct LanguageChipLayout {
  struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  struct Row {
    std::vector<int> indices;
    double width = 0;
    double height = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };

  // Between neighbours of a line and between lines.
  double spacing = 8;

  // Always at least one line, empty when there are no items.
  std::vector<Row> arrange(double width, const std::vector<Size>& items) const;
  // The proposed width (the widest line without one) and the lines' heights with the spacing
  // between them.
  Size sizeThatFits(std::optional<double> proposedWidth, const std::vector<Size>& items) const;
  // The top-leading corner of each item, in the items' order, within bounds at (x, y) of `width`.
  std::vector<Point> place(double x, double y, double width, const std::vector<Size>& items) const;
};

}  // namespace pellumar::app
