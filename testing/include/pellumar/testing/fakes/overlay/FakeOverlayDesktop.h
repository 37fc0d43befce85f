#pragma once

#include <QtGlobal>
#include <set>
#include <utility>
#include <vector>

#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace pellumar::testing {

// A window manager the test plays: which windows are on the desktop in front, and what was
// asked of it. `switchDesktop()` and `activateAnotherWindow()` tell the changes as the real one does.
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

  void switchDesktop() { emit currentDesktopChanged(); }
  void activateAnotherWindow() { emit activeWindowChanged(); }

  std::set<quintptr> onCurrentDesktop;
  std::vector<quintptr> keptAbove;
  std::vector<quintptr> activated;
  std::vector<std::pair<quintptr, QRect>> placed;
  int desktopChecks = 0;
  bool framePassesPointer = false;
};

}  // namespace pellumar::testing
