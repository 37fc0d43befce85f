#pragma once

#include <QQuickView>
#include <QUrl>
#include <QVariantAnimation>
#include <optional>

#include "screens/overlay/panel/OverlayPanelWindow.h"

namespace pellumar::app {

// The recording overlay's window: frameless, a tool window kept on top, transparent, never
// taking the keyboard unless a review allows it (then WM_HINTS asks for input), and letting the
// pointer through (an empty input shape) while its controller says so. It hosts the overlay's
// QML root, which fills it and receives `overlay` (an OverlayPanelModel) as a required property.
class OverlayHUDPanel final : public QQuickView, public OverlayPanelWindow {
  Q_OBJECT

 public:
  static inline const QUrl rootUrl{QStringLiteral("qrc:/qt/qml/Pellumar/Overlay/OverlayRoot.qml")};
  // The size of the panel before its first placement.
  static constexpr int initialWidth = 420;
  static constexpr int initialHeight = 40;
  static constexpr int frameAnimationMilliseconds = 180;

  // `model` outlives the panel.
  // `model` is the panel's own state, `content` what each phase shows; both outlive the panel.
  OverlayHUDPanel(QObject* model, QObject* content);
  ~OverlayHUDPanel() override;

  QRectF frame() const override;
  void setFrame(const QRectF& frame, bool animated) override;
  bool isOrderedIn() const override;
  void orderFront() override;
  void orderOut() override;
  void setIgnoresMouseEvents(bool ignores) override;
  void setAllowsKey(bool allows) override;
  bool allowsKey() const override { return allowsKey_; }
  void makeKey() override;
  bool isKey() const override;
  quintptr nativeId() override;

 signals:
  // The window became visible to the window manager.
  void mapped();

 protected:
  void exposeEvent(QExposeEvent* event) override;

 private:
  bool allowsKey_ = false;
  bool exposed_ = false;
  // A Wayland client is never told where its window is: once the window maps, Qt says it sits at
  // its screen's top-left, and a re-placement after the mapping would send it there. There the
  // frame's place is the one last asked for.
  bool placeUntold_ = false;
  std::optional<QPoint> askedPlace_;
  QVariantAnimation frameAnimation_;
};

}  // namespace pellumar::app
