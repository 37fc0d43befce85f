#pragma once

#include <QtGlobal>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace pellumar::testing {

// A window manager the test plays: which windows are on the desktop in front, and what was
// asked of it. `switchDesktop()`, `activateAnotherWindow()` and `setCompositing()` tell the
// changes as the real one does; `shapes` holds every shape asked for, in order.
class FakeOverlayDesktop final : public platform::OverlayDesktop {
 public:
  void keepAboveOnEveryDesktop(quintptr window) override { keptAbove.push_back(window); }
  bool isOnCurrentDesktop(quintptr window) override {
    ++desktopChecks;
    return onCurrentDesktop.count(window) > 0;
  }
  void activate(quintptr window) override { activated.push_back(window); }
  void setFramePassesPointer(quintptr, bool passes) override { framePassesPointer = passes; }
  void placeWindow(quintptr window, const QRect& frame) override { placed.emplace_back(window, frame); }
  bool composites() override { return compositing; }
  void setWindowShape(quintptr window, const std::optional<std::vector<QRect>>& devicePixels) override {
    shapes.emplace_back(window, devicePixels);
  }

  void switchDesktop() { emit currentDesktopChanged(); }
  void activateAnotherWindow() { emit activeWindowChanged(); }
  // A compositing manager starts (true) or stops (false).
  void setCompositing(bool on) {
    if (compositing == on) return;
    compositing = on;
    emit compositingChanged();
  }

  std::set<quintptr> onCurrentDesktop;
  std::vector<quintptr> keptAbove;
  std::vector<quintptr> activated;
  std::vector<std::pair<quintptr, QRect>> placed;
  int desktopChecks = 0;
  bool framePassesPointer = false;
  // Most tests' desktops composite, as a Wayland one and a desktop with a manager do.
  bool compositing = true;
  std::vector<std::pair<quintptr, std::optional<std::vector<QRect>>>> shapes;
};

}  // namespace pellumar::testing
