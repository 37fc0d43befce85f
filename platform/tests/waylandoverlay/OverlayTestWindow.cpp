// The overlay's process in the Wayland overlay test: the overlay desktop is made first, as the
// recording overlay makes it, then a window like the overlay's is shown. It says "shown 1" once
// the window is on the screen and counts as on the current desktop, and runs until it is ended.
// Once shown it asks to be placed at the top edge of its screen, centred, as the overlay's
// controller does after each mapping, and says "placed X Y W H". Then it asks the focused-window
// probe, as the overlay does to learn which output the user works on, until it has an answer, and
// says "focused PID X Y W H" (Qt's device pixels).
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace {

class OverlayLikeWindow final : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), Qt::darkBlue);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  QGuiApplication application(argc, argv);
  auto desktop = pellumar::platform::makeOverlayDesktop();
  auto probe = pellumar::platform::makeFocusedWindowProbe();
  OverlayLikeWindow window;
  window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                  Qt::NoDropShadowWindowHint);
  window.setProperty("_q_showWithoutActivating", true);
  window.setTitle(QString::fromLatin1(pellumar::platform::overlayWindowTitle));
  window.resize(360, 56);
  window.show();
  QTimer asking;
  QObject::connect(&asking, &QTimer::timeout, [&] {
    const auto focused = probe->focusedWindow();
    if (!focused) return;
    asking.stop();
    std::printf("focused %lld %d %d %d %d\n", static_cast<long long>(focused->processId), focused->x, focused->y,
                focused->width, focused->height);
    std::fflush(stdout);
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!window.isExposed()) return;
    poll.stop();
    asking.start(20);
    std::printf("shown %d\n", desktop->isOnCurrentDesktop(quintptr(window.winId())) ? 1 : 0);
    const QRect screen = window.screen()->geometry();
    const QRect top(screen.x() + (screen.width() - window.width()) / 2, screen.y(), window.width(), window.height());
    desktop->placeWindow(quintptr(window.winId()), top);
    std::printf("placed %d %d %d %d\n", top.x(), top.y(), top.width(), top.height());
    std::fflush(stdout);
  });
  poll.start(20);
  return application.exec();
}
