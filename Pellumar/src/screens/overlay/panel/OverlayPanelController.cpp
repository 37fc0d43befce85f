/*
 * Turns changes in the app state, the desktop and the focused window into the place, size and
 * input handling of one panel window. State signals are compared with the values last seen; phase,
 * live-preview and peek reactions wait for a zero-delay clock call, while the listening row's
 * width is published at once. A placement gathers screens, settings and measured text widths,
 * publishes its results to the state, then moves the window. Rectangles are kept with y pointing
 * up and flipped only on the way to and from the window. Focus answers arrive later and can cause
 * a second placement.
 */
#include "screens/overlay/panel/OverlayPanelController.h"

#include <QPointer>
#include <algorithm>

#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/OverlayScreenChoice.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/live/LiveTranscriptPreview.h"
#include "screens/overlay/view/OverlayContent.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

namespace {

using Phase = DictationPhase::Kind;

// The live width measures this many of the last words.
constexpr int measuredWordCount = 5;

}  // namespace

OverlayPanelController::OverlayPanelController(Services services, OverlayKind kind, bool reduceMotion, QObject* parent)
    : QObject(parent), services_(std::move(services)), kind_(kind), reduceMotion_(reduceMotion) {
  auto& state = services_.state;
  // Starting from the state as it is now makes the first `changed` signal react only to later
  // differences. Otherwise a live preview already switched on would look like a change from the
  // default false.
  seen_ = {state.phase().kind, state.livePreviewEnabled(), state.notchPeekVisible(), state.liveTranscriptPreview(),
           state.listeningHint(), listeningBadge()};
  connect(&state, &AppState::changed, this, &OverlayPanelController::stateChanged);
  connect(&state, &AppState::phaseChanged, this, [this] {
    seen_.phase = services_.state.phase().kind;
    schedulePreviewOrPhase();
  });
  // Another desktop shown: the panel may have stayed behind on the one before.
  connect(&services_.desktop, &platform::OverlayDesktop::currentDesktopChanged, this,
          &OverlayPanelController::scheduleSpaceReassertions);
  QPointer<OverlayPanelController> self(this);
  connect(&services_.desktop, &platform::OverlayDesktop::activeWindowChanged, this, [this, self] {
    pendingActivation_ = services_.clock.schedule(activationDelay, [self] {
      if (self) self->refreshFocusedScreen();
    });
  });
  // The current phase and live-preview switch arrive once, later, as every change after them.
  schedulePreviewOrPhase();
}

OverlayPanelController::~OverlayPanelController() = default;

// Places the panel at once with the focused screen known so far, which counts only if its process
// is still in front. The new query's answer comes later and moves the panel only if it names
// another screen. `isShowing_` is set before asking, because an answer places nothing while it is
// false.
void OverlayPanelController::show() {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  isShowing_ = true;
  services_.state.setOverlayVisible(true);
  setOnScreen(true);
  pendingOrderOut_.reset();
  refreshFocusedScreen();
  if (isPanelOnActiveSpace()) {
    positionOverlay();
    services_.panel.orderFront();
    return;
  }
  services_.desktop.keepAboveOnEveryDesktop(services_.panel.nativeId());
  positionOverlay();
  services_.panel.orderFront();
  scheduleSpaceReassertions();
}

// The state learns at once that the overlay is unwanted, while the panel and `onScreen_` stay for
// another 0.28 s. A show() within that time sets `isShowing_` again, which the callback checks
// before it orders the panel out.
void OverlayPanelController::hide() {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  isShowing_ = false;
  services_.state.setOverlayVisible(false);
  cancelPendingReassertions();
  QPointer<OverlayPanelController> self(this);
  pendingOrderOut_ = services_.clock.schedule(orderOutDelay, [self] {
    if (!self || self->isShowing_) return;
    self->services_.panel.orderOut();
    self->setOnScreen(false);
  });
}

void OverlayPanelController::setOnScreen(bool onScreen) {
  if (onScreen_ == onScreen) return;
  onScreen_ = onScreen;
  emit onScreenChanged(onScreen);
}

bool OverlayPanelController::isPanelOnActiveSpace() {
  const quintptr id = services_.panel.nativeId();
  return id != 0 && services_.panel.isOrderedIn() && services_.desktop.isOnCurrentDesktop(id);
}

void OverlayPanelController::panelMapped() {
  const quintptr id = services_.panel.nativeId();
  services_.desktop.keepAboveOnEveryDesktop(id);
  // A compositor that places windows itself forgets the place of one that was hidden.
  services_.desktop.placeWindow(id, services_.panel.frame().toAlignedRect());
  // The window manager's frame is new with every mapping.
  updateMouseHandling(services_.state.phase().kind);
}

// Restarts the series of checks at 0.15, 0.4, 0.9 and 1.6 s, so a second desktop change replaces
// the first one's series instead of adding to it. Each check looks afresh: a panel found on the
// current desktop is left alone, but the later checks still run.
void OverlayPanelController::scheduleSpaceReassertions() {
  cancelPendingReassertions();
  if (!isShowing_) return;
  QPointer<OverlayPanelController> self(this);
  for (const double delay : reassertDelays) {
    reassertWorkItems_.push_back(services_.clock.schedule(delay, [self] {
      if (!self || !self->isShowing_ || self->isPanelOnActiveSpace()) return;
      self->services_.desktop.keepAboveOnEveryDesktop(self->services_.panel.nativeId());
      self->positionOverlay();
      self->services_.panel.orderFront();
    }));
  }
}

void OverlayPanelController::cancelPendingReassertions() { reassertWorkItems_.clear(); }

void OverlayPanelController::refreshFocusedScreen() {
  if (!services_.frontmostProcess()) {
    focusedScreen_.reset();
    return;
  }
  // The number is raised before the query goes out, so an answer given inside the call already
  // matches. With questions 7 and 8 both open, the answer to 7 is dropped even if it arrives last.
  const int query = ++focusedScreenQuery_;
  QPointer<OverlayPanelController> self(this);
  services_.focus.query([self, query](std::optional<platform::FocusedWindow> window) {
    if (self) self->focusAnswered(query, window);
  });
}

void OverlayPanelController::focusAnswered(int query, std::optional<platform::FocusedWindow> window) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  // Only the newest question's answer counts.
  if (query != focusedScreenQuery_) return;
  if (!window) {
    focusedScreen_.reset();
    return;
  }
  const OverlayScreenSet screens = services_.screens();
  const auto frames = screens.frames();
  const auto index = OverlayScreenChoice::bestMatching(frames, focusedWindowRect(*window, screens));
  if (!index) {
    focusedScreen_.reset();
    return;
  }
  // The process is kept with the screen because positionOverlay() uses the screen only while that
  // process is in front.
  focusedScreen_ = FocusedScreen{window->processId, frames[*index]};
  if (isShowing_ && (!positionedScreen_ || *positionedScreen_ != frames[*index])) positionOverlay();
}

// One `changed` signal covers many values, so each value of interest is compared with its copy in
// `seen_`. The copy is updated before the reaction: a `changed` sent while the capsule width is
// being set then finds nothing new, and the nesting ends.
void OverlayPanelController::stateChanged() {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  const AppState& state = services_.state;
  bool rowChanged = false;
  if (state.liveTranscriptPreview() != seen_.transcript) {
    seen_.transcript = state.liveTranscriptPreview();
    rowChanged = true;
  }
  // A hint may come after the listening began (how to cancel, told once the keys are known).
  if (state.listeningHint() != seen_.listeningHint) {
    seen_.listeningHint = state.listeningHint();
    rowChanged = true;
  }
  if (const auto badge = listeningBadge(); badge != seen_.badge) {
    seen_.badge = badge;
    rowChanged = true;
  }
  if (rowChanged) listeningRowChanged();
  if (state.livePreviewEnabled() != seen_.livePreviewEnabled) {
    seen_.livePreviewEnabled = state.livePreviewEnabled();
    schedulePreviewOrPhase();
  }
  if (state.notchPeekVisible() != seen_.notchPeekVisible) {
    seen_.notchPeekVisible = state.notchPeekVisible();
    QPointer<OverlayPanelController> self(this);
    pendingNotchPeek_ = services_.clock.schedule(0, [self] {
      if (self) self->notchPeekChanged();
    });
  }
}

// Phase and live-preview changes share one slot, and the callback reads the phase when it runs: a
// step from listening to transcribing before then is handled as transcribing.
void OverlayPanelController::schedulePreviewOrPhase() {
  QPointer<OverlayPanelController> self(this);
  pendingPreviewOrPhase_ = services_.clock.schedule(0, [self] {
    if (self) self->previewOrPhaseChanged();
  });
}

void OverlayPanelController::previewOrPhaseChanged() {
  const Phase phase = services_.state.phase().kind;
  updateMouseHandling(phase);
  auto& panel = services_.panel;
  if (phase == Phase::reviewing) {
    // The application that will get the text is in front until the panel takes the keyboard.
    if (!holdsKeyboard_) keyboardTakenFrom_ = services_.frontmostProcess();
    // The live-preview switch can bring control here again during the same review. The flag then
    // keeps the process recorded first from being overwritten by whatever is in front by that
    // time.
    holdsKeyboard_ = true;
    // Only a window that allows the keyboard can be made key, so the permission comes first, and
    // the window is shown before it asks.
    panel.setAllowsKey(true);
    panel.orderFront();
    panel.makeKey();
    services_.desktop.activate(panel.nativeId());
  } else {
    panel.setAllowsKey(false);
    // A review that ended without an insertion (which focuses its target itself) gives the
    // keyboard back here.
    if (std::exchange(holdsKeyboard_, false)) services_.restoreTargetFocus(std::exchange(keyboardTakenFrom_, std::nullopt));
  }
  if (isShowing_) positionOverlay();
}

// The exchange stands first in the `||` so that the flag is cleared whatever isKey() would answer.
// With the flag and the process cleared, the phase change that ends the review finds nothing to
// give back and does not pull the focus away from the insertion's target.
bool OverlayPanelController::releaseKeyboardFocus() {
  const bool held = std::exchange(holdsKeyboard_, false) || services_.panel.isKey();
  keyboardTakenFrom_.reset();
  services_.panel.setAllowsKey(false);
  return held;
}

void OverlayPanelController::notchPeekChanged() {
  updateMouseHandling(services_.state.phase().kind);
  if (isShowing_) positionOverlay();
}

// Only publishes a new capsule width; the window itself is not moved. Nothing happens until a
// placement has supplied `liveWidthBounds_`, which the width is worked out with.
void OverlayPanelController::listeningRowChanged() {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (!isShowing_ || services_.state.phase().kind != Phase::listening || !liveWidthBounds_) return;
  const double width = CapsuleWidths::liveHUDWidth(widthInputs(), *liveWidthBounds_);
  if (width != services_.state.hudCapsuleWidth()) services_.state.setHUDCapsuleWidth(width);
}

// A review and an error take clicks, the other dictation phases pass them on, and idle takes them
// only while the notch peek is visible. The panel and its window manager frame get the same
// answer, since a frame that still caught the pointer would block what the panel lets through.
void OverlayPanelController::updateMouseHandling(Phase phase) {
  bool ignores = false;
  switch (phase) {
    case Phase::listening:
    case Phase::transcribing:
    case Phase::inserting:
    case Phase::success: ignores = true; break;
    case Phase::reviewing:
    case Phase::error: ignores = false; break;
    case Phase::idle: ignores = !services_.state.notchPeekVisible(); break;
  }
  services_.panel.setIgnoresMouseEvents(ignores);
  services_.desktop.setFramePassesPointer(services_.panel.nativeId(), ignores);
}

CapsuleWidthInputs OverlayPanelController::widthInputs() const {
  const AppState& state = services_.state;
  CapsuleWidthInputs inputs;
  inputs.phase = state.phase().kind;
  if (state.hudNotice()) {
    inputs.noticeTextWidth = services_.measure(CapsuleWidths::noticeText(*state.hudNotice()), TextStyle::notice);
    if (const auto& detail = state.hudNotice()->detail) {
      // The notice row draws its detail in the error row's font.
      ErrorMeasure words;
      for (const QString& word : ErrorCapsule::words(*detail)) words.wordWidths.push_back(services_.measure(word, TextStyle::error));
      words.spaceWidth = services_.measure(QStringLiteral(" "), TextStyle::error);
      words.lineLimit = ErrorCapsule::lineLimit(kind_);
      inputs.noticeDetail = std::move(words);
    }
  }
  inputs.errorIsNoSpeech = state.errorIsNoSpeech();
  if (state.phase().kind == Phase::error && !state.errorIsNoSpeech()) {
    ErrorMeasure error;
    for (const QString& word : ErrorCapsule::words(state.phase().message))
      error.wordWidths.push_back(services_.measure(word, TextStyle::error));
    error.spaceWidth = services_.measure(QStringLiteral(" "), TextStyle::error);
    error.hasAction = state.errorRemedy() != ErrorRemedy::none;
    error.lineLimit = ErrorCapsule::lineLimit(kind_);
    inputs.error = std::move(error);
  }
  inputs.dotStyle = services_.defaults.stringValue(OverlayPreferences::dotStyleKey).value_or(QString());
  inputs.livePreviewEnabled = state.livePreviewEnabled();
  inputs.transcriptIsEmpty = state.liveTranscriptPreview().isEmpty();
  if (inputs.livePreviewEnabled) {
    inputs.lastWordsTextWidth = services_.measure(
        LiveTranscriptPreview::visibleWords(state.liveTranscriptPreview(), measuredWordCount), TextStyle::liveWords);
  }
  if (const auto badge = listeningBadge()) inputs.badgeTextWidth = services_.measure(*badge, TextStyle::badge);
  // Only while the row shows it: the first live words take its place.
  if (state.phase().kind == Phase::listening && state.listeningHint() && inputs.transcriptIsEmpty) {
    inputs.hintTextWidth = services_.measure(*state.listeningHint(), TextStyle::liveWords);
  }
  inputs.currentCapsuleWidth = state.hudCapsuleWidth();
  return inputs;
}

std::optional<QString> OverlayPanelController::listeningBadge() const {
  const AppState& state = services_.state;
  if (!state.showsLanguageBadge() || state.phase().kind != Phase::listening) return std::nullopt;
  return OverlayContent::badgeText(state.languageProfile(), state.pendingLanguageProfile());
}

// `frames` has the order of `screens.screens`, so an index found in one serves for the other. With
// no screens, or none chosen, the panel stays where it is.
void OverlayPanelController::positionOverlay() {
  const OverlayScreenSet screens = services_.screens();
  if (screens.screens.empty()) return;
  const auto frames = screens.frames();
  std::optional<std::size_t> focusedIndex;
  // A remembered screen counts only while its process is in front and its frame still belongs to a
  // current screen. Otherwise `focusedIndex` stays empty, and the choice is left to the pointer
  // and the main screen passed with it.
  if (focusedScreen_ && focusedScreen_->processIdentifier == services_.frontmostProcess()) {
    const auto found = std::find(frames.begin(), frames.end(), focusedScreen_->screenFrame);
    if (found != frames.end()) focusedIndex = std::size_t(found - frames.begin());
  }
  const auto chosen = OverlayScreenChoice::choose(
      {frames, focusedIndex, screens.pointerX, screens.pointerY, screens.mainScreen});
  if (!chosen) return;
  const OverlayScreen& screen = screens.screens[*chosen];
  positionedScreen_ = screen.frame;
  // A delayed shrink belongs to the placement before this one; left pending, it would later put
  // that old frame over the new one.
  pendingFloatingShrink_.reset();

  const AppState& state = services_.state;
  OverlayPlacement::Request request;
  request.phase = state.phase().kind;
  request.notchPeekVisible = state.notchPeekVisible();
  if (notchPeekScreen_) {
    const auto found = std::find(frames.begin(), frames.end(), *notchPeekScreen_);
    if (found != frames.end()) request.notchPeekScreen = screens.screens[std::size_t(found - frames.begin())];
  }
  if (!request.notchPeekScreen) request.notchPeekScreen = OverlayPlacement::firstScreenWithHousing(screens.screens);
  request.style = OverlayPreferences::loadHUDStyle(services_.defaults);
  request.position = OverlayPreferences::loadHUDPosition(services_.defaults);
  request.screen = screen;
  request.panelFrame = fromWindowGeometry(services_.panel.frame(), screens.primaryHeight);
  request.reduceMotion = reduceMotion_;
  request.widths = widthInputs();
  apply(OverlayPlacement::place(request), screens.primaryHeight);
}

// The values for the view are published before the frames are compared, so a capsule that changes
// inside an unchanged window still reaches the view. `liveWidthBounds_` keeps its earlier range
// when a placement brings none, while the camera housing is overwritten every time.
void OverlayPanelController::apply(const OverlayPlacement::Placement& placement, double primaryHeight) {
  auto& state = services_.state;
  if (placement.capsuleWidth) state.setHUDCapsuleWidth(*placement.capsuleWidth);
  if (placement.floatingPosition) state.setFloatingHUDPosition(RecordingHUDPositions::toString(*placement.floatingPosition));
  if (placement.liveWidthBounds) liveWidthBounds_ = placement.liveWidthBounds;
  // The view draws the housing of the screen the panel is placed on, and none on a flat one.
  state.setOverlayCameraHousing(placement.cameraHousing
                                    ? std::optional<QSizeF>(QSizeF(placement.cameraHousing->width,
                                                                   placement.cameraHousing->height))
                                    : std::nullopt);
  const OverlayRect current = fromWindowGeometry(services_.panel.frame(), primaryHeight);
  // An unchanged placement costs no window update.
  if (placement.frame == current) return;
  using OverlayPlacement::FrameChange;
  switch (placement.change) {
    case FrameChange::immediate: setFrame(placement.frame, false, primaryHeight); break;
    case FrameChange::animatedWhenResized:
      setFrame(placement.frame, OverlayPlacement::animatesFrameChange(current, placement.frame, reduceMotion_),
               primaryHeight);
      break;
    // The window keeps its present frame until the delay is over, which leaves the capsule room
    // while it shrinks. The frame and the primary height are captured by value because `placement`
    // no longer exists when the callback runs.
    case FrameChange::afterShrinkDelay: {
      QPointer<OverlayPanelController> self(this);
      pendingFloatingShrink_ = services_.clock.schedule(placement.shrinkDelay, [self, frame = placement.frame, primaryHeight] {
        if (self) self->setFrame(frame, false, primaryHeight);
      });
      break;
    }
  }
}

// The panel gets the exact geometry, the desktop the smallest whole-number rectangle that holds
// it: x 100.5 with width 200.2 becomes x 100 with width 201, so rounding cuts no edge off.
void OverlayPanelController::setFrame(const OverlayRect& frame, bool animated, double primaryHeight) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  const QRectF geometry = toWindowGeometry(frame, primaryHeight);
  services_.panel.setFrame(geometry, animated);
  // Where the compositor places windows itself (Wayland) it is told where this one goes.
  services_.desktop.placeWindow(services_.panel.nativeId(), geometry.toAlignedRect());
}

}  // namespace pellumar::app
