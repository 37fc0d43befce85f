#include "wayland/WaylandOverlayDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

#include "wayland/SwayIpc.h"
#include "wayland/SwayLayout.h"

namespace pellumar::platform::wayland {

namespace overlaydesktop {

Q_LOGGING_CATEGORY(overlayRulesLog, "com.pellumar.app.overlay")

QString overlayCriteria() {
  return QStringLiteral("[pid=%1 title=\"^%2$\"]")
      .arg(QCoreApplication::applicationPid())
      .arg(QString::fromLatin1(overlayWindowTitle));
}

// sway tiles a new window and gives it the focus, whatever Qt's flags ask: without a rule the
// overlay would take the keys meant for the window the user dictates into. Its rules make the
// overlay's window (this process's, by its title) float above the tiles on every workspace, and
// never focus it when it maps. They hold for the compositor's life; a second start adds the same.
// Asked on the placement's thread, before its first place: the overlay is made on the GUI thread,
// which must not wait on sway.
void askSwayToLeaveTheFocus(const SwayIpc& ipc) {
  const QString criteria = overlayCriteria();
  // The rule's commands are quoted: unquoted, sway's command list would end at the first comma
  // and run the rest at once on whatever has the focus.
  const auto ran =
      ipc.run(QStringLiteral("no_focus %1; for_window %1 \"floating enable, sticky enable, border none\"").arg(criteria));
  if (!ran || !ran.value()) {
    qCWarning(overlayRulesLog, "sway did not take the overlay's window rules: %s",
              ran ? "a command failed" : qUtf8Printable(ran.error()));
  }
}

// The screen a frame of Qt's layout is on, as the placement thread needs it: read here, on the
// GUI thread, which owns the screens.
QtScreenArea screenAreaOf(const QRect& frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->name(), screen->geometry()};
}

// A Wayland client can't place its own window; sway moves a floating one where it is told. The
// requests go to sway's socket on a thread of their own, the window rules first, so that the GUI
// thread never waits on the compositor; only the newest place counts, one still waiting is
// replaced by the next.
class SwayPlacement {
 public:
  explicit SwayPlacement(std::unique_ptr<SwayIpc> ipc) : ipc_(std::move(ipc)) {
    thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
  }
  ~SwayPlacement() {
    thread_.request_stop();
    wake_.notify_all();
  }

  void place(const QRect& frame) {
    const QtScreenArea screen = screenAreaOf(frame);
    {
      std::lock_guard lock(mutex_);
      pending_ = Place{frame, screen};
    }
    wake_.notify_all();
  }

 private:
  void run(std::stop_token stop) {
    // The label's last part, as the serial queues name their threads (at most 15 bytes).
    pthread_setname_np(pthread_self(), QStringLiteral("com.pellumar.app.swayPlacement")
                                           .section(QLatin1Char('.'), -1)
                                           .left(15)
                                           .toUtf8()
                                           .constData());
    askSwayToLeaveTheFocus(*ipc_);
    std::optional<Place> frame;
    int triesLeft = 0;
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(mutex_);
        // A window is in sway's tree only once its first picture is there, a moment after Qt
        // says it is shown: a place it could not take yet is asked again a little later, unless
        // a newer one came meanwhile.
        if (frame && triesLeft > 0) {
          wake_.wait_for(lock, stop, retryDelay, [this] { return pending_.has_value(); });
        } else {
          wake_.wait(lock, stop, [this] { return pending_.has_value(); });
        }
        if (stop.stop_requested()) return;
        if (pending_) {
          frame = std::exchange(pending_, std::nullopt);
          triesLeft = maximumTries;
        }
      }
      if (!frame || triesLeft == 0) continue;
      --triesLeft;
      // Absolute: sway's plain position counts from the workspace's output, Qt's from the
      // desktop's top-left, as sway's absolute one does; in sway's logical pixels, which Qt's
      // scale divides (an older sway that tells no outputs gets Qt's own).
      const auto outputs = ipc_->outputs();
      const QPoint position =
          (outputs ? swayLayoutPosition(frame->frame.topLeft(), frame->screen, *outputs) : std::nullopt)
              .value_or(frame->frame.topLeft());
      const auto ran = ipc_->run(QStringLiteral("%1 move absolute position %2 px %3 px")
                                     .arg(overlayCriteria())
                                     .arg(position.x())
                                     .arg(position.y()));
      if (ran && ran.value()) {
        frame.reset();
        continue;
      }
      if (!ran) {
        // No sway to ask: trying again would only wait on it once more.
        qCWarning(overlayRulesLog, "sway did not move the overlay's window: %s", qUtf8Printable(ran.error()));
        frame.reset();
      } else if (triesLeft == 0) {
        qCWarning(overlayRulesLog, "sway did not move the overlay's window to %d,%d", position.x(), position.y());
      }
    }
  }

  struct Place {
    QRect frame;
    QtScreenArea screen;
  };

  static constexpr std::chrono::milliseconds retryDelay{50};
  static constexpr int maximumTries = 40;

  std::unique_ptr<SwayIpc> ipc_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Place> pending_;
  // Last, so that it stops and is joined before what it uses goes.
  std::jthread thread_;
};

class WaylandOverlayDesktop final : public OverlayDesktop {
 public:
  WaylandOverlayDesktop() {
    if (auto ipc = SwayIpc::fromEnvironment()) placement_ = std::make_unique<SwayPlacement>(std::move(ipc));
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
// that the overlay shows on the output the user works on.
class SwayFocusedWindow final : public FocusedWindowProbe {
 public:
  explicit SwayFocusedWindow(std::unique_ptr<SwayIpc> ipc) : ipc_(std::move(ipc)), screens_(ScreenSnapshot::followed()) {}

  std::optional<FocusedWindow> focusedWindow() override {
    const auto window = ipc_->focusedWindow();
    if (!window || window->processId <= 0 || window->rect.isEmpty()) return std::nullopt;
    const auto outputs = ipc_->outputs();
    if (!outputs) return std::nullopt;
    const auto screens = screens_->read();
    const auto rect = qtLayoutRect(window->rect, screens.areas, *outputs);
    if (!rect) return std::nullopt;
    // The overlay reads a focused window's place in device pixels, as X11 tells it, and divides
    // them by the screen's pixel ratio.
    const double ratio = screens.primaryPixelRatio > 0 ? screens.primaryPixelRatio : 1;
    const auto device = [ratio](int value) { return int(std::lround(value * ratio)); };
    return FocusedWindow{window->processId, device(rect->x()), device(rect->y()), device(rect->width()),
                         device(rect->height())};
  }

 private:
  std::unique_ptr<SwayIpc> ipc_;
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
  if (auto ipc = SwayIpc::fromEnvironment()) return std::make_unique<overlaydesktop::SwayFocusedWindow>(std::move(ipc));
  return std::make_unique<overlaydesktop::UnknownFocusedWindow>();
}

std::unique_ptr<PointerZone> makeWaylandPointerZone(const QRect& geometry) {
  return std::make_unique<overlaydesktop::SilentPointerZone>(geometry);
}

}  // namespace pellumar::platform::wayland
