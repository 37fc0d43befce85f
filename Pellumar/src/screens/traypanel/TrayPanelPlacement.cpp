/*
 * Computes the panel's top-left corner and the tray icon's press area from plain rectangles,
 * without touching a window. An empty icon rectangle selects the pointer instead; an empty
 * available area switches off the clamping.
 */
#include "screens/traypanel/TrayPanelPlacement.h"

#include <algorithm>

namespace pellumar::app {

namespace {

int clampedX(int x, const QRect& available) {
  if (available.isEmpty()) return x;
  // left() + width() is used because QRect::right() is one less. On a 1920-wide screen x stays
  // within 8 and 1560.
  x = std::max(x, available.left() + TrayPanelPlacement::sideMargin);
  return std::min(x, available.left() + available.width() - TrayPanelPlacement::panelSize.width() -
                         TrayPanelPlacement::sideMargin);
}

bool inLowerHalf(int y, const QRect& available) {
  return !available.isEmpty() && y > available.top() + available.height() / 2;
}

}  // namespace

QPoint TrayPanelPlacement::origin(const QRect& trayIcon, const QPoint& pointer, const QRect& available) {
  const int width = panelSize.width();
  const int height = panelSize.height();
  if (!trayIcon.isEmpty()) {
    const int x = clampedX(trayIcon.left() + trayIcon.width() / 2 - width / 2, available);
    // An icon centred at y 1062 of 1080 is below 540, so a top of 1050 gives 1050 - 474 - 6 = 570.
    const bool above = inLowerHalf(trayIcon.top() + trayIcon.height() / 2, available);
    const int y = above ? trayIcon.top() - height - gap : trayIcon.top() + trayIcon.height() + gap;
    return {x, y};
  }
  const int x = clampedX(pointer.x() - width / 2, available);
  int y = inLowerHalf(pointer.y(), available) ? pointer.y() - height - gap : pointer.y() + gap;
  if (!available.isEmpty()) {
    y = std::min(y, available.top() + available.height() - height);
    // Applied last, so the top edge wins when the area is shorter than the panel.
    y = std::max(y, available.top());
  }
  return {x, y};
}

QRect TrayPanelPlacement::trayArea(const QRect& trayIcon, const QPoint& pointer) {
  if (!trayIcon.isEmpty()) return trayIcon;
  return QRect(pointer - QPoint(pointerIconReach, pointerIconReach), QSize(2 * pointerIconReach + 1, 2 * pointerIconReach + 1));
}

}  // namespace pellumar::app
