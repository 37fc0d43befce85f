/*
 * Draws the tray icon from state read at the moment of drawing, so one delayed render covers the
 * changes that came before it. schedule goes through the throttle, while the turning ring keeps
 * itself going from render to tick and back.
 */
#include "screens/traypanel/StatusItemIconRender.h"

#include <cmath>

namespace pellumar::app {

StatusItemIconRender::StatusItemIconRender(Services services, std::unique_ptr<OneShotTimer> throttle,
                                           std::unique_ptr<OneShotTimer> ringTick)
    : services_(std::move(services)), throttle_(std::move(throttle)), ringTick_(std::move(ringTick)) {}

void StatusItemIconRender::schedule() {
  if (throttle_->isArmed()) return;
  // A render 0.1 s ago leaves a wait of 0.15 s; the first one runs at once.
  const double wait = lastRender_ ? interval - (services_.nowSeconds() - *lastRender_) : 0;
  if (wait > 0) throttle_->arm(wait, [this] { render(); });
  else render();
}

void StatusItemIconRender::render() {
  lastRender_ = services_.nowSeconds();
  const State state = services_.state();
  if (!state.working || state.dictating) {
    ringTick_->cancel();
    services_.show(std::nullopt);
    return;
  }
  const StatusItemProgressIcon::Ring ring =
      StatusItemProgressIcon::ring(state.activeProgress, state.totalKnown, phase_);
  services_.show(ring);
  if (std::holds_alternative<StatusItemProgressIcon::Determinate>(ring)) ringTick_->cancel();
  else if (!ringTick_->isArmed()) ringTick_->arm(interval, [this] { tick(); });
}

void StatusItemIconRender::tick() {
  double whole = 0;
  // The phase stays below 1: 0.875 plus 0.125 wraps to 0.
  phase_ = std::modf(phase_, &whole) + phaseStep;
  if (phase_ >= 1) phase_ -= 1;
  render();
}

}  // namespace pellumar::app
