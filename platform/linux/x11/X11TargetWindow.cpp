#include "pellumar/platform/insertion/TargetWindow.h"

#include <QFileInfo>
#include <mutex>

#include "x11/X11Display.h"
#include "x11/X11Insertion.h"
#include "x11/X11WindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pellumar::platform {

namespace {

class X11TargetWindow final : public TargetWindow {
 public:
  X11TargetWindow() {
    if (auto opened = x11::Connection::open()) connection_.reset(*opened);
  }

  std::optional<TargetApplication> activeApplication() override {
    std::lock_guard lock(mutex_);
    const auto window = activeWindow();
    if (!window) return std::nullopt;
    return applicationOf(*window);
  }

  std::optional<TargetApplication> application(qint64 processId) override {
    std::lock_guard lock(mutex_);
    if (const auto window = windowOf(processId)) return applicationOf(*window);
    return std::nullopt;
  }

  std::optional<qint64> frontmostProcess() override {
    std::lock_guard lock(mutex_);
    const auto window = activeWindow();
    if (!window) return std::nullopt;
    return processOf(*window);
  }

  void requestActivation(qint64 processId) override {
    std::lock_guard lock(mutex_);
    if (const auto window = windowOf(processId)) x11::activateWindow(*connection_, *window);
  }

 private:
  bool usable() { return connection_ && !connection_->checkClosedByServer(); }

  std::optional<std::vector<unsigned long>> cardinals(x11::Window window, const char* property, Atom type) {
    return x11::cardinals(connection_->display(), window, property, type);
  }

  // The top-level window below the root that holds `window`.
  x11::Window topLevel(x11::Window window) {
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    for (int depth = 0; depth < 64 && window && window != connection_->root(); ++depth) {
      if (processOf(window)) return window;
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root) return window;
      window = parent;
    }
    return window;
  }

  std::optional<x11::Window> activeWindow() {
    if (!usable()) return std::nullopt;
    if (const auto active = cardinals(connection_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        active && !active->empty() && active->front() != 0) {
      return active->front();
    }
    // No window manager keeps an active window: the window with the keyboard focus is it.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection_->display(), &focus, &revert);
    if (focus == None || focus == PointerRoot) return std::nullopt;
    return topLevel(focus);
  }

  std::optional<qint64> processOf(x11::Window window) {
    const auto pid = cardinals(window, "_NET_WM_PID", XA_CARDINAL);
    if (!pid || pid->empty() || pid->front() == 0) return std::nullopt;
    return static_cast<qint64>(pid->front());
  }

  std::optional<x11::Window> windowOf(qint64 processId) {
    if (!usable() || processId <= 0) return std::nullopt;
    if (const auto clients = cardinals(connection_->root(), "_NET_CLIENT_LIST", XA_WINDOW)) {
      for (const auto window : *clients) {
        if (processOf(window) == processId) return window;
      }
    }
    // Without a window manager: the mapped top-level windows.
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<x11::Window> found;
    if (XQueryTree(display, connection_->root(), &root, &parent, &children, &count)) {
      for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes{};
        if (processOf(children[i]) == processId && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
      }
      if (children) XFree(children);
    }
    return found;
  }

  TargetApplication applicationOf(x11::Window window) {
    TargetApplication application;
    application.processId = processOf(window).value_or(0);
    XClassHint hint{};
    x11::ErrorTrap trap(connection_->display());
    if (XGetClassHint(connection_->display(), window, &hint)) {
      if (hint.res_class && *hint.res_class) application.applicationId = QString::fromLocal8Bit(hint.res_class);
      else if (hint.res_name && *hint.res_name) application.applicationId = QString::fromLocal8Bit(hint.res_name);
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    if (application.processId > 0) {
      const QFileInfo executable(QStringLiteral("/proc/%1/exe").arg(application.processId));
      const QString target = executable.symLinkTarget();
      if (!target.isEmpty()) application.applicationDirectory = QFileInfo(target).absolutePath();
    }
    return application;
  }

  std::mutex mutex_;
  std::unique_ptr<x11::Connection> connection_;
};

}  // namespace

std::unique_ptr<TargetWindow> x11::makeX11TargetWindow() { return std::make_unique<X11TargetWindow>(); }

}  // namespace pellumar::platform
