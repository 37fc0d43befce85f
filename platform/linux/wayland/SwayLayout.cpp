/*
 * Maps positions between Qt's layout and sway's, one function for each direction. Both pair a
 * screen with an output by name, or take the only candidate, then scale offsets from the top-left
 * by the ratio of the two sizes. An empty size or a missing pair gives nothing, which also keeps
 * the divisions from meeting zero.
 */
#include "wayland/SwayLayout.h"

#include <cmath>

namespace pellumar::platform::wayland {

std::optional<QPoint> swayLayoutPosition(const QPoint& point, const QtScreenArea& screen,
                                         const std::vector<SwayOutput>& outputs) {
  if (screen.geometry.width() <= 0 || screen.geometry.height() <= 0) return std::nullopt;
  const SwayOutput* output = nullptr;
  for (const auto& candidate : outputs) {
    if (!screen.name.isEmpty() && candidate.name == screen.name) output = &candidate;
  }
  if (!output && outputs.size() == 1) output = &outputs.front();
  if (!output || output->rect.width() <= 0 || output->rect.height() <= 0) return std::nullopt;
  // With an output 1920 wide at x 1920 and its screen 960 wide at x 1920, the scale is 2 and Qt's
  // x 2020 becomes 1920 + 100 * 2 = 2120.
  const double scaleX = double(output->rect.width()) / screen.geometry.width();
  const double scaleY = double(output->rect.height()) / screen.geometry.height();
  return QPoint(output->rect.x() + int(std::lround((point.x() - screen.geometry.x()) * scaleX)),
                output->rect.y() + int(std::lround((point.y() - screen.geometry.y()) * scaleY)));
}

std::optional<QRect> qtLayoutRect(const QRect& rect, const std::vector<QtScreenArea>& screens,
                                  const std::vector<SwayOutput>& outputs) {
  const SwayOutput* output = nullptr;
  for (const auto& candidate : outputs) {
    if (candidate.rect.contains(rect.center())) output = &candidate;
  }
  if (!output || output->rect.width() <= 0 || output->rect.height() <= 0) return std::nullopt;
  const QtScreenArea* screen = nullptr;
  for (const auto& candidate : screens) {
    if (candidate.name == output->name) screen = &candidate;
  }
  // Names may differ only where there is a single pair to choose.
  if (!screen && screens.size() == 1 && outputs.size() == 1) screen = &screens.front();
  if (!screen || screen->geometry.isEmpty()) return std::nullopt;
  const double scaleX = double(screen->geometry.width()) / output->rect.width();
  const double scaleY = double(screen->geometry.height()) / output->rect.height();
  const auto x = [&](int value) { return screen->geometry.x() + int(std::lround((value - output->rect.x()) * scaleX)); };
  const auto y = [&](int value) { return screen->geometry.y() + int(std::lround((value - output->rect.y()) * scaleY)); };
  const int left = x(rect.x()), top = y(rect.y());
  // The size comes from the rounded edges, so windows that touch in sway still touch here. At
  // scale 0.5 from origin 0, x 1 and width 3 give edges 1 and 2, and a neighbour at 4 starts at 2.
  return QRect(left, top, x(rect.x() + rect.width()) - left, y(rect.y() + rect.height()) - top);
}

}  // namespace pellumar::platform::wayland
