#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

#include "pellumar/platform/overlay/OverlayLayerSurface.h"
#include "screens/overlay/panel/OffscreenOverlayScene.h"
#include "screens/overlay/panel/OverlayPanelWindow.h"

namespace pellumar::app {

// The recording overlay as a layer surface of the desktop (wlroots desktops, KDE Plasma): above
// every window, at the place its controller asks counted from the top-left of its screen, and
// given the keyboard only while its review is typed into. Its scene is drawn offscreen into a
// picture each time it changes and handed to the surface; the pointer's and the keyboard's events
// on the surface go to the scene, so that its buttons and its review's editor work. Main thread.
class LayerSurfaceOverlayPanel final : public QObject, public OverlayPanelWindow {
  Q_OBJECT

 public:
  // `model` and `content` outlive the panel; `scene` must be ready.
  LayerSurfaceOverlayPanel(std::unique_ptr<platform::OverlayLayerSurface> surface,
                           std::unique_ptr<OffscreenOverlayScene> scene);
  ~LayerSurfaceOverlayPanel() override;

  QRectF frame() const override;
  void setFrame(const QRectF& frame, bool animated) override;
  bool isOrderedIn() const override { return orderedIn_; }
  void orderFront() override;
  void orderOut() override;
  void setIgnoresMouseEvents(bool ignores) override;
  // The keys stay with the window the user works in until the panel is made key, and go back as
  // soon as it no longer allows them.
  void setAllowsKey(bool allows) override;
  bool allowsKey() const override { return allowsKey_; }
  void makeKey() override;
  bool isKey() const override { return hasKeyboard_; }
  // Not a window of Qt's: any id other than 0 says the panel is there.
  quintptr nativeId() override { return quintptr(this); }

  OffscreenOverlayScene& scene() { return *scene_; }

 signals:
  // The compositor shows the surface.
  void mapped();

 private:
  void present();
  void applyFrame(const QRect& frame);

  std::unique_ptr<platform::OverlayLayerSurface> surface_;
  std::unique_ptr<OffscreenOverlayScene> scene_;
  QRect frame_;
  bool orderedIn_ = false;
  bool allowsKey_ = false;
  bool hasKeyboard_ = false;
  Qt::MouseButtons held_ = Qt::NoButton;
  QVariantAnimation frameAnimation_;
};

}  // namespace pellumar::app
