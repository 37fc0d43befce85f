#include "x11/X11Display.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <cerrno>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

#include "pellumar/core/base/Log.h"

#include <X11/Xlib.h>

PELLUMAR_LOG_CATEGORY(x11Log, "X11")

namespace pellumar::platform::x11 {

namespace {

thread_local ErrorTrap* currentTrap = nullptr;

int trapError(Display* display, XErrorEvent* event);

int logIOError(Display*) {
  // Returning lets the connection's own exit handler decide; ours marks the connection lost.
  qCWarning(x11Log, "The connection to the X server was lost");
  return 0;
}

void installHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(trapError);
    XSetIOErrorHandler(logIOError);
  });
}

int trapError(Display* display, XErrorEvent* event) {
  if (auto* trap = ErrorTrap::forDisplay(display)) {
    trap->record(event->error_code);
    return 0;
  }
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  qCWarning(x11Log, "X error %d (%s), request %d.%d", event->error_code, text, event->request_code, event->minor_code);
  return 0;
}

}  // namespace

ErrorTrap* ErrorTrap::forDisplay(Display* display) {
  for (auto* trap = currentTrap; trap; trap = trap->outer_) {
    if (trap->display_ == display) return trap;
  }
  return nullptr;
}

Window Connection::root() const { return DefaultRootWindow(display_); }

namespace {
std::atomic<long long> connectionsOpened{0};
}  // namespace

long long Connection::openedCount() { return connectionsOpened.load(); }

Expected<Connection*, QString> Connection::open() {
  installHandlers();
  // A busy server can refuse a connection for a moment (EAGAIN on its socket): try a few times
  // before saying there is no display.
  Display* display = nullptr;
  // (Xlib does not keep the reason, so a display that is named is always tried a few times.)
  const int attempts = qEnvironmentVariableIsEmpty("DISPLAY") ? 1 : 5;
  for (int attempt = 0; attempt < attempts && !display; ++attempt) {
    if (attempt > 0) QThread::msleep(10);
    display = XOpenDisplay(nullptr);
  }
  if (!display) return unexpected(noDisplayMessage(QString()));
  connectionsOpened.fetch_add(1);
  return new Connection(display);
}

Connection::Connection(Display* display) : display_(display) {
  XSetIOErrorExitHandler(display_, &Connection::connectionLost, this);
}

Connection::~Connection() {
  // A lost connection is left as it is: closing it would make Xlib talk to the dead socket.
  // The few bytes it holds are the price of not ending the process.
  if (lost_) {
    ::close(ConnectionNumber(display_));
    return;
  }
  XCloseDisplay(display_);
}

bool Connection::checkClosedByServer() {
  if (lost_) return true;
  char byte = 0;
  const auto received = ::recv(ConnectionNumber(display_), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) lost_ = true;
  return lost_;
}

void Connection::connectionLost(Display*, void* self) { static_cast<Connection*>(self)->lost_ = true; }

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(currentTrap) {
  installHandlers();
  currentTrap = this;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  currentTrap = outer_;
}

const std::vector<int>& ErrorTrap::sync() {
  XSync(display_, False);
  return errors_;
}

QString noDisplayMessage(const QString& service) {
  const QByteArray display = qgetenv("DISPLAY");
  const QString why = display.isEmpty()
                          ? QCoreApplication::translate("X11", "no X11 display is set (DISPLAY is empty)")
                          : QCoreApplication::translate("X11", "the X11 display %1 cannot be reached").arg(QString::fromLocal8Bit(display));
  const QString what = service.isEmpty() ? QCoreApplication::translate("X11", "Global shortcuts, the hold key and the mouse trigger") : service;
  // Only the X11 backends say this: a Wayland session has backends of its own, and its windows
  // never come here.
  return QCoreApplication::translate("X11", "%1 need an X11 session here, and %2.").arg(what, why);
}

}  // namespace pellumar::platform::x11
