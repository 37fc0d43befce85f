/*
 * Reads Qt's screens and pointer into coordinates with y pointing up, flipped about the height of
 * the first screen in Qt's list. The same height and pixel ratio then bring a focused window's
 * rectangle into that space.
 */
#include "screens/overlay/panel/OverlayScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace pellumar::app {

std::vector<OverlayRect> OverlayScreenSet::frames() const {
  std::vector<OverlayRect> result;
  result.reserve(screens.size());
  for (const auto& screen : screens) result.push_back(screen.frame);
  return result;
}

ScreenCameraHousing noScreenCameraHousing(const QScreen&) { return {}; }

OverlayScreenSet readOverlayScreens(const ScreenCameraHousingSource& housings) {
  OverlayScreenSet set;
  const auto screens = QGuiApplication::screens();
  // Without a screen there is no front() to read; the empty set makes positionOverlay() return
  // early.
  if (screens.isEmpty()) return set;
  set.primaryHeight = screens.front()->geometry().height();
  set.devicePixelRatio = screens.front()->devicePixelRatio();
  for (const QScreen* screen : screens) {
    const OverlayRect frame = fromWindowGeometry(QRectF(screen->geometry()), set.primaryHeight);
    const OverlayRect visible = fromWindowGeometry(QRectF(screen->availableGeometry()), set.primaryHeight);
    set.screens.push_back({frame, visible, cameraHousingRect(frame, housings(*screen))});
  }
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    const auto index = screens.indexOf(const_cast<QScreen*>(primary));
    if (index >= 0) set.mainScreen = std::size_t(index);
  }
  // With a primary height of 1080, pointer y 0 becomes 1079.5 and y 1079 becomes 0.5, both inside
  // 0 to 1080.
  const QPoint pointer = QCursor::pos();
  set.pointerX = pointer.x();
  // The middle of the pixel under the pointer, so that the top row still lies on its screen.
  set.pointerY = set.primaryHeight - pointer.y() - 0.5;
  return set;
}

OverlayRect focusedWindowRect(const platform::FocusedWindow& window, const OverlayScreenSet& screens) {
  // Window geometry comes in device pixels: at ratio 2, x 800 and width 1600 become 400 and 800. A
  // ratio of zero or less counts as 1, which avoids a division by zero.
  const double ratio = screens.devicePixelRatio > 0 ? screens.devicePixelRatio : 1;
  return fromWindowGeometry(QRectF(window.x / ratio, window.y / ratio, window.width / ratio, window.height / ratio),
                            screens.primaryHeight);
}

}  // namespace pellumar::app
