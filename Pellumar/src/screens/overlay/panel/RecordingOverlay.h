#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/state/OverlayKind.h"
#include "screens/overlay/panel/FocusedWindowQuery.h"
#include "screens/overlay/panel/LayerSurfaceOverlayPanel.h"
#include "screens/overlay/panel/OverlayHUDPanel.h"
#include "screens/overlay/panel/OverlayPanelController.h"
#include "screens/overlay/panel/OverlayPanelModel.h"
#include "screens/overlay/panel/OverlayScreens.h"
#include "screens/overlay/panel/OverlayWindowShape.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/platform/overlay/OverlayLayerSurface.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The recording overlay as the application builds it: the panel on this desktop with its QML
// root, the window manager's side, the focused-window query and the controller over them. Built
// anew when the overlay's reduce-motion setting changes. Main thread.
class RecordingOverlay final : public QObject {
 public:
  struct Services {
    AppState& state;
    const SettingsStore& defaults;
    DictationClock& clock;
    RequiredHook<std::optional<qint64>()> frontmostProcess{"RecordingOverlay.Services.frontmostProcess"};
    RequiredHook<void(std::optional<qint64>)> restoreTargetFocus{"RecordingOverlay.Services.restoreTargetFocus"};
    // The camera housing each screen reports (`noScreenCameraHousing` on this desktop).
    RequiredHook<ScreenCameraHousing(const QScreen&)> cameraHousings{"RecordingOverlay.Services.cameraHousings"};
    // A layer surface of the desktop for the overlay, or none where the compositor has no layer
    // shell (then the overlay is a frameless window).
    RequiredHook<std::unique_ptr<platform::OverlayLayerSurface>()> layerSurface{"RecordingOverlay.Services.layerSurface"};
  };

  // `content` is the view state the root item draws (it outlives the overlay).
  RecordingOverlay(Services services, OverlayKind kind, bool reduceMotion, QObject* content,
                   QObject* parent = nullptr);
  ~RecordingOverlay() override;

  OverlayPanelController& controller() { return *controller_; }
  // What the overlay is drawn in: the layer surface's panel where there is one, else the window.
  OverlayPanelWindow& window();
  const OverlayPanelWindow& window() const;
  // The frameless window; only where the overlay is one (no layer surface).
  OverlayHUDPanel& panel() {
    Q_ASSERT(panel_);
    return *panel_;
  }
  LayerSurfaceOverlayPanel* layerPanel() { return layerPanel_.get(); }
  // The frameless window's cut where nothing composites; only where the overlay is one.
  OverlayWindowShape* windowShape() { return shape_.get(); }

  // The width of a text in the overlay's fonts, in points.
  static double measure(const QString& text, OverlayPanelController::TextStyle style);

 private:
  std::unique_ptr<OverlayPanelModel> model_;
  std::unique_ptr<OverlayHUDPanel> panel_;
  std::unique_ptr<LayerSurfaceOverlayPanel> layerPanel_;
  std::unique_ptr<platform::OverlayDesktop> desktop_;
  std::unique_ptr<ThreadedFocusedWindowQuery> focus_;
  std::unique_ptr<OverlayPanelController> controller_;
  std::unique_ptr<OverlayWindowShape> shape_;
};

}  // namespace pellumar::app
