#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "screens/overlay/OverlayGeometry.h"

namespace pellumar::app {

// Which screen the overlay goes on, by index into the screens in the desktop's order (the first
// is the primary screen). Rectangles are in the placement space.
namespace OverlayScreenChoice {

struct Inputs {
  std::span<const OverlayRect> screenFrames;
  // The screen of the focused window, when that answer belongs to the application in front now.
  std::optional<std::size_t> focusedScreen;
  double pointerX = 0;
  double pointerY = 0;
  // The screen the desktop calls its main one, if any.
  std::optional<std::size_t> mainScreen;
};

// The focused window's screen when it still exists, else the screen under the pointer, else the
// main screen, else the first; none without screens.
std::optional<std::size_t> choose(const Inputs& inputs);

// The screen sharing the largest area with the window; on a tie the earlier screen. None when the
// window lies on no screen.
std::optional<std::size_t> bestMatching(std::span<const OverlayRect> screenFrames, const OverlayRect& window);

}  // namespace OverlayScreenChoice

}  // namespace pellumar::app
