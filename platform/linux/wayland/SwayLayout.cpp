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
  const double scaleX = double(output->rect.width()) / screen.geometry.width();
  const double scaleY = double(output->rect.height()) / screen.geometry.height();
  return QPoint(output->rect.x() + int(std::lround((point.x() - screen.geometry.x()) * scaleX)),
                output->rect.y() + int(std::lround((point.y() - screen.geometry.y()) * scaleY)));
}

}  // namespace pellumar::platform::wayland
