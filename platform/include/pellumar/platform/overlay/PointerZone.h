#pragma once

#include <QObject>
#include <QRect>
#include <memory>

namespace pellumar::platform {

// An invisible area of the desktop that only notices the pointer: it draws nothing, never takes
// the keyboard or a click away from the windows below in any way the user could see, and says
// when the pointer enters and leaves it. Main thread; `geometry` is in the desktop's own pixels
// (Qt's screen coordinates times the device pixel ratio).
class PointerZone : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QRect geometry() const = 0;
  // In front of every window, on every desktop, without becoming active.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  // The zone's native id for the window system (0 when there is none).
  virtual quintptr nativeId() const = 0;

 signals:
  void entered();
  void exited();
};

// On X11 an override-redirect InputOnly window over `geometry`, on a connection of its own: the
// window manager never manages or focuses it and nothing of it is ever drawn. Without a display
// the zone exists but never reports the pointer.
std::unique_ptr<PointerZone> makePointerZone(const QRect& geometry);

}  // namespace pellumar::platform
