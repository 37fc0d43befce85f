/*
 * Picks a screen index for the overlay by falling through a list of preferences, and finds the
 * screen a window overlaps most. Stale indices are skipped by checking them against the current
 * screen count.
 */
#include "screens/overlay/OverlayScreenChoice.h"

#include <algorithm>

namespace pellumar::app::OverlayScreenChoice {

namespace {

double intersectionArea(const OverlayRect& a, const OverlayRect& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  if (width <= 0 || height <= 0) return 0;
  return width * height;
}

bool contains(const OverlayRect& rect, double x, double y) {
  // The far edges are excluded, so a pointer at x 1920 between two adjoining screens belongs only
  // to the right one.
  return x >= rect.minX() && x < rect.maxX() && y >= rect.minY() && y < rect.maxY();
}

}  // namespace

std::optional<std::size_t> choose(const Inputs& inputs) {
  const std::size_t count = inputs.screenFrames.size();
  if (count == 0) return std::nullopt;
  if (inputs.focusedScreen && *inputs.focusedScreen < count) return inputs.focusedScreen;
  for (std::size_t index = 0; index < count; ++index) {
    if (contains(inputs.screenFrames[index], inputs.pointerX, inputs.pointerY)) return index;
  }
  if (inputs.mainScreen && *inputs.mainScreen < count) return inputs.mainScreen;
  return 0;
}

std::optional<std::size_t> bestMatching(std::span<const OverlayRect> screenFrames, const OverlayRect& window) {
  std::optional<std::size_t> best;
  double bestArea = 0;
  for (std::size_t index = 0; index < screenFrames.size(); ++index) {
    const double area = intersectionArea(screenFrames[index], window);
    // Strictly greater, starting from 0: ties keep the earlier screen, and a window merely
    // touching a screen doesn't match it.
    if (area > bestArea) {
      bestArea = area;
      best = index;
    }
  }
  return best;
}

}  // namespace pellumar::app::OverlayScreenChoice
