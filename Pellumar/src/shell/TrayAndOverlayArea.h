#pragma once

#include <memory>

#include "pellumar/platform/desktop/DesktopAppearance.h"
#include "pellumar/platform/desktop/DisplayAccessibility.h"
#include "screens/traypanel/TrayPanelController.h"
#include "screens/traypanel/TrayPanelModel.h"
#include "shell/StatusItem.h"
#include "shell/TodayUsageCount.h"
#include "shell/windows/OverlayWiring.h"

namespace pellumar::app {

// The tray icon with its panel and the recording overlay, and the desktop's display settings they
// and every screen follow (shell/assembly/MenusAndOverlayAssembly.cpp, shell/wiring/TrayPanelWiring.cpp).
// PellumarApplication holds it; its assembly and wiring files fill it.
struct TrayAndOverlayArea {
  // The desktop's contrast and motion settings, which every screen's controls follow.
  std::unique_ptr<platform::DisplayAccessibility> displayAccessibility_;
  std::unique_ptr<platform::DesktopAppearance> desktopAppearance_;
  std::unique_ptr<OverlayWiring> overlayWiring_;
  std::unique_ptr<StatusItem> statusItem_;
  std::unique_ptr<TodayUsageCount> todayUsage_;
  std::unique_ptr<TrayPanelModel> trayPanelModel_;
  std::unique_ptr<TrayPanelController> trayPanel_;
};

}  // namespace pellumar::app
