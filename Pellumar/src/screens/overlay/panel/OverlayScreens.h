#pragma once

#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

#include "screens/overlay/OverlayGeometry.h"
#include "pellumar/platform/overlay/FocusedWindowProbe.h"

class QScreen;

namespace pellumar::app {

// The screens as the overlay's placement sees them, in the desktop's order (the first is the
// primary screen), in the y-up placement space.
struct OverlayScreenSet {
  std::vector<OverlayScreen> screens;
  // The height of the primary screen, which the flip between Qt's y-down and the placement uses.
  double primaryHeight = 0;
  // Desktop pixels per Qt point, for the window manager's answers.
  double devicePixelRatio = 1;
  std::optional<std::size_t> mainScreen;
  double pointerX = 0;
  double pointerY = 0;

  std::vector<OverlayRect> frames() const;
};

// The camera housing a screen reports: no screen on this desktop has one, so every answer is
// the empty one; tests hand in housings of their own.
using ScreenCameraHousingSource = std::function<ScreenCameraHousing(const QScreen&)>;
ScreenCameraHousing noScreenCameraHousing(const QScreen&);

// Qt's screens: their geometry and available geometry, the primary screen as the main one, and
// the pointer.
OverlayScreenSet readOverlayScreens(const ScreenCameraHousingSource& housings);

// The focused window's frame in the placement space.
OverlayRect focusedWindowRect(const platform::FocusedWindow& window, const OverlayScreenSet& screens);

}  // namespace pellumar::app
