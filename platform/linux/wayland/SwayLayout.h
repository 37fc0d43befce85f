#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace pellumar::platform::wayland {

// An output as sway lays it out: its name ("HEADLESS-1") and its place in logical pixels, the
// units of sway's `move absolute position`.
struct SwayOutput {
  QString name;
  QRect rect;
};

// A screen as Qt shows it to the application: the output's name and its geometry in Qt's
// device-independent pixels.
struct QtScreenArea {
  QString name;
  QRect geometry;
};

// Where a point of Qt's layout lies in sway's. Qt's pixels are sway's logical ones divided by
// Qt's own scale (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS), and a screen keeps the top-left its
// output has, its size scaled from there: the point is scaled about the screen's top-left onto
// the output of the same name (or the only one). Nothing when no output is the screen's.
std::optional<QPoint> swayLayoutPosition(const QPoint& point, const QtScreenArea& screen,
                                         const std::vector<SwayOutput>& outputs);

// The other way: where a rectangle of sway's layout (a window) lies in Qt's, on the screen of the
// output that holds its centre. Nothing when no output holds it or no screen is that output's.
std::optional<QRect> qtLayoutRect(const QRect& rect, const std::vector<QtScreenArea>& screens,
                                  const std::vector<SwayOutput>& outputs);

}  // namespace pellumar::platform::wayland
