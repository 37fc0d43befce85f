#include "wayland/WaylandOverlayDesktop.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "wayland/SwayIpc.h"

namespace pellumar::platform::wayland {

namespace overlaydesktop {

Q_LOGGING_CATEGORY(overlayRulesLog, "com.pellumar.app.overlay")

// sway tiles a new window and gives it the focus, whatever Qt's flags ask: without a rule the
// overlay would take the keys meant for the window the user dictates into. Its rules make the
// overlay's window (this process's, by its title) float above the tiles on every workspace, and
// never focus it when it maps. They hold for the compositor's life; a second start adds the same.
void askSwayToLeaveTheFocus() {
  const auto ipc = wayland::SwayIpc::fromEnvironment();
  if (!ipc) return;
  const QString criteria = QStringLiteral("[pid=%1 title=\"^%2$\"]")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QString::fromLatin1(overlayWindowTitle));
  // The rule's commands are quoted: unquoted, sway's command list would end at the first comma
  // and run the rest at once on whatever has the focus.
  const auto ran =
      ipc->run(QStringLiteral("no_focus %1; for_window %1 \"floating enable, sticky enable, border none\"").arg(criteria));
  if (!ran || !ran.value()) {
    qCWarning(overlayRulesLog, "sway did not take the overlay's window rules: %s",
              ran ? "a command failed" : qUtf8Printable(ran.error()));
  }
}

class WaylandOverlayDesktop final : public OverlayDesktop {
 public:
  WaylandOverlayDesktop() { askSwayToLeaveTheFocus(); }
  void keepAboveOnEveryDesktop(quintptr) override {}
  bool isOnCurrentDesktop(quintptr window) override { return window != 0; }
  void activate(quintptr) override {}
  void setFramePassesPointer(quintptr, bool) override {}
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

std::unique_ptr<FocusedWindowProbe> makeWaylandFocusedWindowProbe() {
  return std::make_unique<overlaydesktop::UnknownFocusedWindow>();
}

std::unique_ptr<PointerZone> makeWaylandPointerZone(const QRect& geometry) {
  return std::make_unique<overlaydesktop::SilentPointerZone>(geometry);
}

}  // namespace pellumar::platform::wayland
