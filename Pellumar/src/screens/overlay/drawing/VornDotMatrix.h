#pragma once

namespace pellumar::app {

// What the dot matrix shows.
enum class VornDotMatrixMode { voice, working, finished, failed };

// A dot grid already fitted to its view: the real number of columns and rows (either may be 0),
// the distance between neighbouring dot centres and the dot diameter, in points.
struct VornDotMatrixLayout {
  int columns = 0;
  int rows = 0;
  double pitch = 0;
  double dotSize = 0;

  friend bool operator==(const VornDotMatrixLayout&, const VornDotMatrixLayout&) = default;
};

}  // namespace pellumar::app
