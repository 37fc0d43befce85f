#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace pellumar::platform {

// A surface of the desktop's top layer, above every window, anchored to the top-left of the output
// the compositor chooses (the one the user works on), and given the keyboard only while asked: the
// overlay's picture drawn by the application is shown there, and the pointer's and the keyboard's
// events on it come back.
// Places and sizes are in Qt's device pixels; on an output of a scale above 1 the surface shows
// them at that scale, a pixel of the picture to a pixel of the screen. Main thread.
class OverlayLayerSurface : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Shows `picture` (premultiplied ARGB) with its top-left `offset` from the top-left of the
  // output's free area, as large as the picture; again with each new picture. The first is
  // drawn once the compositor has answered the new surface.
  virtual void present(const QImage& picture, QPoint offset) = 0;
  // Takes the surface away; the next present makes a new one.
  virtual void withdraw() = 0;
  // Whether the compositor shows a surface now (answered, and neither withdrawn nor closed).
  virtual bool isShown() const = 0;
  // While set, the pointer's events pass to the windows below (an empty input region).
  virtual void setPassesPointer(bool passes) = 0;
  // While set, the keyboard is the surface's (a review's text is typed there), from the next
  // commit on; unset, the keys go back to the window the user works in. Unset at first.
  virtual void setTakesKeyboard(bool takes) = 0;

 signals:
  // The compositor answered a new surface: the picture is there from now on.
  void shown();
  // The compositor took the surface away on its own (its output went, or the user asked).
  void closed();
  // The pointer on the surface, at `position` from its top-left: MouseMove (entering too),
  // MouseButtonPress, MouseButtonRelease, or Leave.
  void pointer(QEvent::Type type, QPointF position, Qt::MouseButton button);
  // The keyboard came to the surface or left it.
  void keyboardFocus(bool has);
  // A key while the surface has the keyboard: KeyPress or KeyRelease, its `Qt::Key` (0 for one Qt
  // has no name for), the modifiers held and the text it types.
  void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat);
};

// A layer surface on this desktop's compositor of our own connection, or why there is none (no
// Wayland session, or a compositor without zwlr_layer_shell_v1, as GNOME's).
Expected<std::unique_ptr<OverlayLayerSurface>, QString> makeOverlayLayerSurface();

// What the overlay's controller gets of the desktop when the overlay is such a surface: the layer
// keeps it above every window on every workspace, and the surface itself takes the keyboard for a
// review, so nothing more is asked.
std::unique_ptr<OverlayDesktop> makeLayerSurfaceOverlayDesktop();

}  // namespace pellumar::platform
