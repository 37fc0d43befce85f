#include "wayland/WaylandOverlayDesktop.h"

namespace pellumar::platform::wayland {

namespace overlaydesktop {

class WaylandOverlayDesktop final : public OverlayDesktop {
 public:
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
