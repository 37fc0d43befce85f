#pragma once

namespace pellumar {

// The size of the recording bar in points. Stored sizes may lie outside the ranges (an older
// build, a hand-edited store); every reader clamps.
struct VornBarSize {
  double width = 268;
  double height = 44;

  static constexpr double minimumWidth = 112;
  static constexpr double maximumWidth = 268;
  static constexpr double minimumHeight = 26;
  static constexpr double maximumHeight = 44;

  static constexpr VornBarSize minimum() { return {minimumWidth, minimumHeight}; }
  static constexpr VornBarSize maximum() { return {maximumWidth, maximumHeight}; }
  // The standard size is the largest one.
  static constexpr VornBarSize standard() { return maximum(); }

  // Each component limited to its range; a value that is not finite becomes the upper bound.
  VornBarSize clamped() const;

  friend bool operator==(const VornBarSize&, const VornBarSize&) = default;
};

}  // namespace pellumar
