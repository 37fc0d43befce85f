#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/state/OverlayKind.h"
#include "screens/overlay/shape/OverlayOutline.h"

namespace pellumar::app {

// What the overlay's QML root reads of the controller and the state: whether the overlay is
// wanted (its view plays the exit when this turns false) and on screen (hidden views pause),
// the phase, the capsule width and floating position the placement published, the kind and
// whether motion is reduced; the root tells it the outline its surface draws at rest, which the
// window is cut to where nothing composites. Main thread.
class OverlayPanelModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY changed)
  Q_PROPERTY(bool onScreen READ onScreen NOTIFY changed)
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  Q_PROPERTY(double capsuleWidth READ capsuleWidth NOTIFY changed)
  Q_PROPERTY(QString floatingPosition READ floatingPosition NOTIFY changed)
  Q_PROPERTY(QString kind READ kind CONSTANT)
  Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)

 public:
  OverlayPanelModel(AppState& state, OverlayKind kind, bool reduceMotion, QObject* parent = nullptr);

  bool overlayVisible() const { return state_.overlayVisible(); }
  bool onScreen() const { return onScreen_; }
  // "idle", "listening", "transcribing", "reviewing", "inserting", "success" or "error".
  QString phase() const;
  double capsuleWidth() const { return state_.hudCapsuleWidth(); }
  QString floatingPosition() const { return state_.floatingHUDPosition(); }
  QString kind() const { return OverlayKinds::toString(kind_); }
  bool reduceMotion() const { return reduceMotion_; }

  void setOnScreen(bool onScreen);

  // The surface's report (see OverlayOutline::fromReport); an empty map when it draws nothing.
  Q_INVOKABLE void setRestingOutline(const QVariantMap& report);
  const std::optional<OverlayOutline>& restingOutline() const { return restingOutline_; }

 signals:
  void changed();
  void restingOutlineChanged();

 private:
  AppState& state_;
  OverlayKind kind_;
  bool reduceMotion_;
  bool onScreen_ = false;
  std::optional<OverlayOutline> restingOutline_;
};

}  // namespace pellumar::app
