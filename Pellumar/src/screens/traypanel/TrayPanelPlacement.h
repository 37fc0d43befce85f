#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace pellumar::app {

// Where the tray panel opens. Under the tray icon when the tray reports where the icon is: centred
// on it, 6 pixels below it (above it when the icon sits in the lower half of the screen), kept 8
// pixels inside the screen's left and right edges, the right edge winning on a screen too narrow.
// Many trays report no geometry (StatusNotifier hosts): then at the pointer of the click, kept
// inside the screen's available area, above the pointer when the tray is at the bottom.
struct TrayPanelPlacement {
  static constexpr QSize panelSize{352, 474};
  // The card's rounded corners: drawn by its view, and where nothing composites the window is cut
  // to them.
  static constexpr double cornerRadius = 18;
  static constexpr int gap = 6;
  static constexpr int sideMargin = 8;

  static QPoint origin(const QRect& trayIcon, const QPoint& pointer, const QRect& available);

  // Where a press belongs to the tray icon, whose own click toggles the panel, rather than being
  // a click elsewhere: the icon's geometry, or, when the tray reports none, the icon-sized area
  // around the pointer of the click that opened the panel.
  static constexpr int pointerIconReach = 24;
  static QRect trayArea(const QRect& trayIcon, const QPoint& pointer);
};

}  // namespace pellumar::app
