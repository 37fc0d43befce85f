#pragma once

#include <QRectF>
#include <QtGlobal>

namespace pellumar::app {

// What the overlay's controller does with its window. Geometry is in Qt's screen coordinates
// (y down); the controller flips its placement at this boundary. Main thread.
class OverlayPanelWindow {
 public:
  virtual ~OverlayPanelWindow() = default;

  virtual QRectF frame() const = 0;
  // Sets the frame, over 0.18 s with an ease-out when animated.
  virtual void setFrame(const QRectF& frame, bool animated) = 0;
  virtual bool isOrderedIn() const = 0;
  // Shows the window in front of every other without activating it.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  // While set, pointer events pass through to the windows below.
  virtual void setIgnoresMouseEvents(bool ignores) = 0;
  // Whether the window may take the keyboard at all.
  virtual void setAllowsKey(bool allows) = 0;
  virtual bool allowsKey() const = 0;
  // Asks the window manager to give the window the keyboard; only a window that allows it.
  virtual void makeKey() = 0;
  virtual bool isKey() const = 0;
  // The window's id for the window manager.
  virtual quintptr nativeId() = 0;
};

}  // namespace pellumar::app
