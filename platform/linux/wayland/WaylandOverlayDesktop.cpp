#include "wayland/WaylandOverlayDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "wayland/SwayIpc.h"
#include "wayland/SwayIpcWindowWatch.h"
#include "wayland/SwayLayout.h"

namespace pellumar::platform::wayland {

namespace overlaydesktop {

QString overlayCriteria() {
  return QStringLiteral("[pid=%1 title=\"^%2$\"]")
      .arg(QCoreApplication::applicationPid())
      .arg(QString::fromLatin1(overlayWindowTitle));
}

// sway tiles a new window and gives it the focus, whatever Qt's flags ask: without a rule the
// overlay would take the keys meant for the window the user dictates into. Its rules make the
// overlay's window (this process's, by its title) float above the tiles on every workspace, and
// never focus it when it maps. They hold for the compositor's life; a second start adds the same.
QString overlayWindowRules() {
  const QString criteria = overlayCriteria();
  // The rule's commands are quoted: unquoted, sway's command list would end at the first comma
  // and run the rest at once on whatever has the focus.
  return QStringLiteral("no_focus %1; for_window %1 \"floating enable, sticky enable, border none\"").arg(criteria);
}

// The screen a frame of Qt's layout is on, as the watch's thread needs it: read here, on the
// GUI thread, which owns the screens.
QtScreenArea screenAreaOf(const QRect& frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->name(), screen->geometry()};
}

// A Wayland client can't place its own window; sway moves a floating one where it is told. Both
// the rules and the moves go over sway's window watch, which sends without waiting for answers:
// the GUI thread never waits on the compositor, and the overlay's end joins nothing that does.
// The rules go first on every connection the watch makes, so that they come before the first
// move and a sway that comes back has them again. A move waits for a tree that shows the overlay's
// window (it is there only once its first picture is, a moment after Qt says it is shown) and is
// made from that tree's outputs; only the newest place counts, one still held is replaced by the
// next.
class SwayPlacement {
 public:
  explicit SwayPlacement(std::shared_ptr<SwayIpcWindowWatch> sway) : sway_(std::move(sway)) {
    sway_->runOnEveryConnection(overlayWindowRules());
  }
  ~SwayPlacement() { sway_->dropHeldCommand(); }
  SwayPlacement(const SwayPlacement&) = delete;
  SwayPlacement& operator=(const SwayPlacement&) = delete;

  void place(const QRect& frame) {
    const QtScreenArea screen = screenAreaOf(frame);
    const qint64 processId = QCoreApplication::applicationPid();
    const QString criteria = overlayCriteria();
    sway_->runWhenTreeAllows([frame, screen, processId, criteria](const SwayTree& tree) -> std::optional<QString> {
      const QString title = QString::fromLatin1(overlayWindowTitle);
      const bool shown = std::any_of(tree.windows.begin(), tree.windows.end(), [&](const SwayWindow& window) {
        return window.processId == processId && window.title == title;
      });
      if (!shown) return std::nullopt;
      // Absolute: sway's plain position counts from the workspace's output, Qt's from the
      // desktop's top-left, as sway's absolute one does; in sway's logical pixels, which Qt's
      // scale divides (a tree that tells no outputs gets Qt's own).
      const QPoint position = swayLayoutPosition(frame.topLeft(), screen, tree.outputs).value_or(frame.topLeft());
      return QStringLiteral("%1 move absolute position %2 px %3 px").arg(criteria).arg(position.x()).arg(position.y());
    });
  }

 private:
  std::shared_ptr<SwayIpcWindowWatch> sway_;
};

class WaylandOverlayDesktop final : public OverlayDesktop {
 public:
  WaylandOverlayDesktop() {
    const QString socket = swaySocketPath();
    if (!socket.isEmpty()) placement_ = std::make_unique<SwayPlacement>(SwayIpcWindowWatch::shared(socket));
  }
  void keepAboveOnEveryDesktop(quintptr) override {}
  bool isOnCurrentDesktop(quintptr window) override { return window != 0; }
  void activate(quintptr) override {}
  void setFramePassesPointer(quintptr, bool) override {}
  // Elsewhere (GNOME's, KDE's compositor) the window shows where the compositor puts it.
  void placeWindow(quintptr window, const QRect& frame) override {
    if (placement_ && window != 0) placement_->place(frame);
  }
  // A Wayland compositor draws every window itself, with its alpha.
  bool composites() override { return true; }
  void setWindowShape(quintptr, const std::optional<std::vector<QRect>>&) override {}

 private:
  std::unique_ptr<SwayPlacement> placement_;
};

// What the focus probe's thread knows of Qt's screens: copied on the GUI thread, which owns
// them, whenever they come, go or change.
class ScreenSnapshot {
 public:
  struct Screens {
    std::vector<QtScreenArea> areas;
    double primaryPixelRatio = 1;
  };

  Screens read() const {
    std::lock_guard lock(mutex_);
    return screens_;
  }

  void update() {
    Screens screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.areas.push_back({screen->name(), screen->geometry()});
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens.primaryPixelRatio = primary->devicePixelRatio();
    std::lock_guard lock(mutex_);
    screens_ = std::move(screens);
  }

  // Keeps the copy current from the GUI thread for the application's life.
  static std::shared_ptr<ScreenSnapshot> followed() {
    auto snapshot = std::make_shared<ScreenSnapshot>();
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) return snapshot;
    snapshot->update();
    const auto follow = [snapshot, application](QScreen* screen) {
      QObject::connect(screen, &QScreen::geometryChanged, application, [snapshot] { snapshot->update(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) follow(screen);
    QObject::connect(application, &QGuiApplication::screenAdded, application, [snapshot, follow](QScreen* screen) {
      follow(screen);
      snapshot->update();
    });
    QObject::connect(application, &QGuiApplication::screenRemoved, application, [snapshot] { snapshot->update(); });
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, application, [snapshot] { snapshot->update(); });
    return snapshot;
  }

 private:
  mutable std::mutex mutex_;
  Screens screens_;
};

// sway tells the focused window and where it is: its rectangle comes back in Qt's layout, so
// that the overlay shows on the output the user works on. Both come from the window watch's last
// tree, which holds what the two requests told (the focused window and its rectangle, the active
// outputs' names and places) and is asked again after every focus, window, workspace and output
// event: the probe's thread waits on no answer of sway's, and one that does not answer leaves the
// window unknown at once.
class SwayFocusedWindow final : public FocusedWindowProbe {
 public:
  explicit SwayFocusedWindow(std::shared_ptr<SwayIpcWindowWatch> sway)
      : sway_(std::move(sway)), screens_(ScreenSnapshot::followed()) {}

  std::optional<FocusedWindow> focusedWindow() override {
    const auto tree = sway_->tree();
    if (!tree) return std::nullopt;
    const auto window = focusedSwayWindow(tree->windows);
    if (!window || window->processId <= 0 || window->rect.isEmpty()) return std::nullopt;
    const auto screens = screens_->read();
    const auto rect = qtLayoutRect(window->rect, screens.areas, tree->outputs);
    if (!rect) return std::nullopt;
    // The overlay reads a focused window's place in device pixels, as X11 tells it, and divides
    // them by the screen's pixel ratio.
    const double ratio = screens.primaryPixelRatio > 0 ? screens.primaryPixelRatio : 1;
    const auto device = [ratio](int value) { return int(std::lround(value * ratio)); };
    return FocusedWindow{window->processId, device(rect->x()), device(rect->y()), device(rect->width()),
                         device(rect->height())};
  }

 private:
  std::shared_ptr<SwayIpcWindowWatch> sway_;
  std::shared_ptr<ScreenSnapshot> screens_;
};

class LayerSurfaceOverlayDesktop final : public OverlayDesktop {
 public:
  void keepAboveOnEveryDesktop(quintptr) override {}
  bool isOnCurrentDesktop(quintptr window) override { return window != 0; }
  void activate(quintptr) override {}
  void setFramePassesPointer(quintptr, bool) override {}
  void placeWindow(quintptr, const QRect&) override {}
  bool composites() override { return true; }
  void setWindowShape(quintptr, const std::optional<std::vector<QRect>>&) override {}
};

class UnknownFocusedWindow final : public FocusedWindowProbe {
 public:
  std::optional<FocusedWindow> focusedWindow() override { return std::nullopt; }
};

class SilentPointerZone final : public PointerZone {
 public:
  explicit SilentPointerZone(const QRect& geometry) : geometry_(geometry) {}
  QRect geometry() const override { return geometry_; }
  void orderFront() override {}
  void orderOut() override {}
  quintptr nativeId() const override { return 0; }

 private:
  QRect geometry_;
};

}  // namespace overlaydesktop

std::unique_ptr<OverlayDesktop> makeWaylandOverlayDesktop() {
  return std::make_unique<overlaydesktop::WaylandOverlayDesktop>();
}

std::unique_ptr<OverlayDesktop> makeLayerSurfaceOverlayDesktop() {
  return std::make_unique<overlaydesktop::LayerSurfaceOverlayDesktop>();
}

std::unique_ptr<FocusedWindowProbe> makeWaylandFocusedWindowProbe() {
  const QString socket = swaySocketPath();
  if (!socket.isEmpty()) return std::make_unique<overlaydesktop::SwayFocusedWindow>(SwayIpcWindowWatch::shared(socket));
  return std::make_unique<overlaydesktop::UnknownFocusedWindow>();
}

std::unique_ptr<PointerZone> makeWaylandPointerZone(const QRect& geometry) {
  return std::make_unique<overlaydesktop::SilentPointerZone>(geometry);
}

}  // namespace pellumar::platform::wayland
