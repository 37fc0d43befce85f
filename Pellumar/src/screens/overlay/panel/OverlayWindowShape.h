#pragma once

#include <QObject>
#include <QRect>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "screens/overlay/shape/OverlayOutline.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace pellumar::app {

// Where no compositing manager runs, a window's transparent pixels are drawn black, and the
// overlay would show as a black box around its capsule (the tray panel with black corners): there
// a frameless window is cut to the outline its surface draws at rest (in device pixels), and given
// its whole bounds again as soon as a manager composites. A surface that draws nothing leaves the
// window uncut. Several changes in one turn of the main loop are given to the window once, on the
// next turn. Main thread.
class OverlayWindowShape final : public QObject {
  Q_OBJECT

 public:
  // `desktop` outlives the shape; `window` gives the native window it cuts, which lives as long.
  OverlayWindowShape(platform::OverlayDesktop& desktop, std::function<quintptr()> window, QObject* parent = nullptr);

  void setOutline(const std::optional<OverlayOutline>& outline);
  void setDevicePixelRatio(double ratio);

  // What the window was last given: its cut (device pixels), or none for its whole bounds.
  const std::optional<std::vector<QRect>>& applied() const { return applied_; }

 private:
  void scheduleApply();
  void apply();

  platform::OverlayDesktop& desktop_;
  std::function<quintptr()> window_;
  std::optional<OverlayOutline> outline_;
  double devicePixelRatio_ = 1;
  bool pending_ = false;
  // The window starts uncut.
  std::optional<std::vector<QRect>> applied_;
};

}  // namespace pellumar::app
