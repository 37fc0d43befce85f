#pragma once

#include <QRect>
#include <QRegion>
#include <QtGlobal>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace pellumar::app::testing {

// The test's own look at the X server, as another client (a compositing manager, xwininfo) has it.
struct Server {
  Server() : display(XOpenDisplay(nullptr)) {}
  ~Server() {
    if (display) XCloseDisplay(display);
  }
  // The window's bounding shape, or none while it has its whole bounds.
  std::optional<QRegion> shapeOf(quintptr window) {
    Bool boundingShaped = False, clipShaped = False;
    int x = 0, y = 0, xb = 0, yb = 0;
    unsigned int w = 0, h = 0, wb = 0, hb = 0;
    if (!XShapeQueryExtents(display, window, &boundingShaped, &x, &y, &w, &h, &clipShaped, &xb, &yb, &wb, &hb) ||
        !boundingShaped) {
      return std::nullopt;
    }
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    QRegion region;
    for (int index = 0; index < count; ++index) {
      region += QRect(rectangles[index].x, rectangles[index].y, rectangles[index].width, rectangles[index].height);
    }
    if (rectangles) XFree(rectangles);
    return region;
  }

  Display* display;
};

}  // namespace pellumar::app::testing
