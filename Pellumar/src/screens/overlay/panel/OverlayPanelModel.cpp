/*
 * Relays the app state to QML through one shared `changed` signal, on which bindings read their
 * properties again. The on-screen flag and the resting outline are kept here and signal only when
 * they really differ.
 */
#include "screens/overlay/panel/OverlayPanelModel.h"

namespace pellumar::app {

OverlayPanelModel::OverlayPanelModel(AppState& state, OverlayKind kind, bool reduceMotion, QObject* parent)
    : QObject(parent), state_(state), kind_(kind), reduceMotion_(reduceMotion) {
  connect(&state_, &AppState::changed, this, &OverlayPanelModel::changed);
}

QString OverlayPanelModel::phase() const {
  using Kind = DictationPhase::Kind;
  switch (state_.phase().kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::listening: return QStringLiteral("listening");
    case Kind::transcribing: return QStringLiteral("transcribing");
    case Kind::reviewing: return QStringLiteral("reviewing");
    case Kind::inserting: return QStringLiteral("inserting");
    case Kind::success: return QStringLiteral("success");
    case Kind::error: return QStringLiteral("error");
  }
  // Reached only by a value outside the enumerators.
  return QStringLiteral("idle");
}

void OverlayPanelModel::setOnScreen(bool onScreen) {
  if (onScreen_ == onScreen) return;
  onScreen_ = onScreen;
  emit changed();
}

void OverlayPanelModel::setRestingOutline(const QVariantMap& report) {
  // The report is parsed before it is compared, so two different maps that yield equal outlines
  // send no signal.
  auto outline = OverlayOutline::fromReport(report);
  if (outline == restingOutline_) return;
  restingOutline_ = std::move(outline);
  emit restingOutlineChanged();
}

}  // namespace pellumar::app
