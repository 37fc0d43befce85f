// The process of the reshown-window test: a Qt Quick window on sway, drawn by Qt Quick's threaded
// renderer as the application's windows are, is closed while Qt still holds the expose the
// compositor's first configure brought, and is shown again once that expose has come. It says
// "exposed while closed" when the late expose arrives and "shown again" when the window shown
// again has drawn a frame; a compositor that ended the connection ends this process first.
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

#include "pellumar/platform/desktop/DesktopSession.h"

namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Sees each expose before the application's own filters do (filters installed later run first)
// and shows the window again, once the events being delivered are through, after the late one.
class LateExposeWatch final : public QObject {
 public:
  explicit LateExposeWatch(QQuickWindow& window) : window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::Expose || seen_) return false;
    if (window_.isVisible() || !window_.isExposed()) return false;
    seen_ = true;
    say("exposed while closed");
    QTimer::singleShot(0, &window_, [this] {
      QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_, [] {
        say("shown again");
        QCoreApplication::exit(0);
      }, Qt::SingleShotConnection);
      window_.show();
    });
    return false;
  }

 private:
  QQuickWindow& window_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  qputenv("QSG_RENDER_LOOP", "threaded");
  QGuiApplication application(argc, argv);
  // As the tray application: closing its window does not end it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::platform::keepClosedWindowsUnexposed();
  QQuickWindow window;
  window.setColor(Qt::darkBlue);
  window.resize(320, 120);
  LateExposeWatch watch(window);
  application.installEventFilter(&watch);
  window.show();
  // The compositor's configure changes the window's state and exposes it, in that order and in one
  // go: closed at the state change, the window still gets the expose after it.
  QObject::connect(&window, &QWindow::windowStateChanged, &window, [&] { window.close(); }, Qt::SingleShotConnection);
  return application.exec();
}
