// Drops the exposes Qt's Wayland platform delivers to windows that are no longer shown. Qt queues
// a window's expose when the compositor configures it and delivers it later on the main thread;
// a window closed in between (the first-run window closed at once, an overlay hidden by a short
// dictation) still gets it and counts as exposed. Qt Quick's threaded renderer then makes the
// window a platform window again and draws a frame into a surface that no shell knows yet, and
// the next show gives that surface its role with a buffer already on it: a protocol error that
// ends the application. A hidden window has nothing to draw, so its expose is not passed on.
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

#include "pellumar/platform/desktop/DesktopSession.h"

namespace pellumar::platform {

namespace closedwindowexpose {

class ClosedWindowExposeFilter final : public QObject {
 public:
  explicit ClosedWindowExposeFilter(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    // An unexpose still passes: the renderer lets go of the window with it.
    return window && window->isExposed() && !window->isVisible();
  }
};

constexpr const char* filterName = "pellumar-closed-window-expose-filter";

}  // namespace closedwindowexpose

void keepClosedWindowsUnexposed() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  // Once per application, however many assemblies it has seen.
  if (application->findChild<QObject*>(QLatin1String(closedwindowexpose::filterName), Qt::FindDirectChildrenOnly)) return;
  auto* filter = new closedwindowexpose::ClosedWindowExposeFilter(application);
  filter->setObjectName(QLatin1String(closedwindowexpose::filterName));
  application->installEventFilter(filter);
}

}  // namespace pellumar::platform
