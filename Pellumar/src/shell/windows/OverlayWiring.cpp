/*
 * Decides when the recording overlay is on screen and keeps it in step with the dictation state,
 * the notch peek, notices and preferences. Changes end in updateVornBarPresentation(), which hands
 * a snapshot of the state, the size preview and the reveal time to one visibility rule and carries
 * out its answer. Delayed steps are held as handles: replacing or resetting a handle drops the
 * pending work, and their callbacks check that this object still exists.
 */
#include "shell/windows/OverlayWiring.h"

#include <QPointer>

#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/RecordingHUDStyle.h"
#include "pellumar/core/live/LiveDictationPreferences.h"

namespace pellumar::app {

OverlayWiring::OverlayWiring(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

OverlayWiring::~OverlayWiring() {
  // The pending work dies with its handles before the overlay goes; the peek asks the overlay.
  notchPeek_.reset();
  revealWork_.reset();
  noticeWork_.reset();
  sizePreviewWork_.reset();
}

void OverlayWiring::configureVornBar() {
  makeOverlayController();
  connect(&services_.state, &AppState::changed, this, &OverlayWiring::stateChanged);
  connect(&services_.notifications, &OverlayNotifications::didChange, this, &OverlayWiring::overlayPreferencesChanged);
  connect(&services_.notifications, &OverlayNotifications::sizePreview, this,
          &OverlayWiring::vornBarSizePreviewRequested);
  // The overlay already exists here, which the peek's hooks rely on; the last call applies the
  // starting state, since no change has been announced yet.
  configureNotchPeek();
  updateVornBarPresentation();
}

void OverlayWiring::configureNotchPeek() {
  notchPeek_ = std::make_unique<NotchPeekController>(services_.clock, services_.peekDesktop);
  // Resting means all of it at once: idle, not busy, no notice and not held shut.
  notchPeek_->canOpen = [this] {
    const auto& state = services_.state;
    return state.phase().kind == DictationPhase::Kind::idle && !state.isBusy() && !state.hudNotice() &&
           !services_.peekHeldShut();
  };
  notchPeek_->openFrame = [this]() -> std::optional<QRectF> {
    if (!overlay_ || !overlay_->isShowing()) return std::nullopt;
    return overlay_->frame();
  };
  notchPeek_->onOpen = [this](const OverlayScreen& screen) {
    // The screen and the last dictation are in place before the peek is marked visible, because
    // that mark is what leads to the overlay being shown.
    if (overlay_) overlay_->setNotchPeekScreen(screen.frame);
    if (!services_.state.lastDictation()) services_.loadLastDictation();
    services_.state.setNotchPeekVisible(true);
  };
  // Hides nothing itself: the changed flag comes back through stateChanged(), and the rule may
  // still keep the overlay up for another reason.
  notchPeek_->onClose = [this] { services_.state.setNotchPeekVisible(false); };
  applyNotchPeekSetting();
}

void OverlayWiring::applyNotchPeekSetting() {
  if (notchPeek_) notchPeek_->setEnabled(OverlayPreferences::loadNotchPeekEnabled(services_.defaults));
}

void OverlayWiring::closeNotchPeek() {
  if (notchPeek_) notchPeek_->close();
}

void OverlayWiring::makeOverlayController() {
  // The overlay is always the live-preview pill; its motion is fixed when it is built.
  overlay_ = services_.makeOverlay(OverlayKind::livePreviewPill, services_.reduceMotion());
}

OverlayWiring::Seen OverlayWiring::current() const {
  const auto& state = services_.state;
  return {state.phase().kind, state.showsPellumarAtAllTimes(), state.notchPeekVisible(), state.hudNotice().has_value()};
}

// Closes the peek before comparing, so that the comparison works with the state after the close.
// seen_ is empty until the first presentation, and an empty value never equals a snapshot.
void OverlayWiring::stateChanged() {
  // The peek is for a moment of rest: a dictation under way or a notice ends it.
  const auto& state = services_.state;
  if (state.phase().kind != DictationPhase::Kind::idle || state.hudNotice()) closeNotchPeek();
  // The state announces every field; only what the rule reads applies it again.
  if (seen_ == current()) return;
  updateVornBarPresentation();
}

void OverlayWiring::updateVornBarPresentation() {
  // Recorded before the overlay is shown or hidden, so a state change that this sets off is
  // compared with the new snapshot, not the old one.
  seen_ = current();
  if (!overlay_) return;
  OverlayVisibility::Inputs inputs{seen_->phase,     seen_->showsAtAllTimes, seen_->notchPeekVisible, seen_->hasNotice,
                                   sizePreviewShown_, revealNotBefore_,      services_.clock.now()};
  const auto decision = OverlayVisibility::decide(inputs);
  if (decision.clearsReveal) {
    revealNotBefore_.reset();
    revealWork_.reset();
  }
  switch (decision.kind) {
    case OverlayVisibility::Decision::Kind::waitForReveal: {
      QPointer<OverlayWiring> self(this);
      // Until the work runs the overlay stays as it is. Assigning the new handle replaces an
      // earlier one, so a single reveal is pending at a time.
      revealWork_ = services_.clock.schedule(decision.revealInSeconds, [self] {
        if (self) self->revealHUDNow();
      });
      return;
    }
    case OverlayVisibility::Decision::Kind::show:
      overlay_->show();
      return;
    case OverlayVisibility::Decision::Kind::hide:
      overlay_->hide();
      return;
  }
}

// Stores the time only; it takes effect at the next updateVornBarPresentation(), so it has to be
// set before the change that would show the overlay.
void OverlayWiring::setHUDRevealNotBefore(std::optional<QDateTime> at) { revealNotBefore_ = std::move(at); }

void OverlayWiring::revealHUDNow() {
  revealWork_.reset();
  if (!revealNotBefore_) return;
  // Cleared before the rule runs again, which would otherwise still be given a reveal time to wait
  // for.
  revealNotBefore_.reset();
  updateVornBarPresentation();
}

void OverlayWiring::showHUDNotice(HUDNotice notice, double seconds) {
  // The earlier notice's timer must not clear the new one: a 3-second notice replaced after 2
  // seconds by another of 3 stays until second 5, not 3.
  noticeWork_.reset();
  services_.state.setHUDNotice(std::move(notice));
  QPointer<OverlayWiring> self(this);
  noticeWork_ = services_.clock.schedule(seconds, [self] {
    if (!self) return;
    self->noticeWork_.reset();
    self->services_.state.setHUDNotice(std::nullopt);
  });
}

void OverlayWiring::vornBarSizePreviewRequested() {
  // Only an idle overlay previews its size, and only in the floating-panel style; with no style
  // stored there is no preview.
  if (services_.state.phase().kind != DictationPhase::Kind::idle) return;
  const auto style = services_.defaults.stringValue(OverlayPreferences::hudStyleKey);
  if (!style || RecordingHUDStyles::fromString(*style) != RecordingHUDStyle::floatingPanel) return;
  sizePreviewWork_.reset();
  // While a preview is already up only its timer starts over; the rule has nothing new to decide.
  if (!sizePreviewShown_) {
    sizePreviewShown_ = true;
    updateVornBarPresentation();
  }
  // Every new size starts the moment again.
  QPointer<OverlayWiring> self(this);
  sizePreviewWork_ = services_.clock.schedule(sizePreviewSeconds, [self] {
    if (self) self->endVornBarSizePreview();
  });
}

void OverlayWiring::endVornBarSizePreview() {
  sizePreviewWork_.reset();
  sizePreviewShown_ = false;
  // The overlay isn't hidden outright, as the rule may still want it, for instance because a
  // notice arrived during the preview.
  updateVornBarPresentation();
}

void OverlayWiring::overlayPreferencesChanged() {
  applyNotchPeekSetting();
  const bool livePreview = LiveDictationPreferences::isPreviewEnabled(services_.defaults);
  // Read before the new value is stored, so that livePreviewSwitched hears only of a real change
  // and not of every other preference.
  const bool before = services_.state.livePreviewEnabled();
  services_.state.setLivePreviewEnabled(livePreview);
  if (livePreview != before) services_.livePreviewSwitched(livePreview);

  const bool reduceMotion = services_.reduceMotion();
  // Kind and motion are fixed when an overlay is built. If both still fit, it is updated in place;
  // otherwise the code below replaces it.
  if (overlay_ && overlay_->kind() == OverlayKind::livePreviewPill && overlay_->reduceMotion() == reduceMotion) {
    overlay_->preferencesChanged();
    if (overlay_->isShowing()) overlay_->positionOverlay();
    return;
  }
  // The old overlay is hidden and destroyed before its successor is built, so two are never up
  // together. The new one is shown only if the rule says so.
  if (overlay_) overlay_->hide();
  overlay_.reset();
  makeOverlayController();
  updateVornBarPresentation();
}

void OverlayWiring::screenConfigurationChanged() {
  if (overlay_ && overlay_->isShowing()) overlay_->positionOverlay();
}

OverlayWiring::OverlayFactory OverlayWiring::recordingOverlays(RecordingOverlay::Services services,
                                                               ContentFactory makeContent) {
  // Both arguments are captured by copy, so the factory can be kept and called after this function
  // has returned.
  return [services, makeContent](OverlayKind kind, bool reduceMotion) -> std::unique_ptr<Overlay> {
    auto content = makeContent ? makeContent() : nullptr;
    // The overlay gets a plain pointer, null without a content factory. Ownership of both then
    // moves into the presence object, so the content stays alive beside the overlay that uses it.
    auto overlay = std::make_unique<RecordingOverlay>(services, kind, reduceMotion, content.get());
    return std::make_unique<RecordingOverlayPresence>(std::move(content), std::move(overlay));
  };
}

}  // namespace pellumar::app
