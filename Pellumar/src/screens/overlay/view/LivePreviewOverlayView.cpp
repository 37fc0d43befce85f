/*
 * Turns the application's state into the values the overlay's QML binds to. Each change of
 * AppState runs stateChanged, which compares the state with seen_, lets a handler adjust the
 * displayed phase, the island or the floating capsule where something differs, and ends in
 * evaluate and publish. publish compares a fresh snapshot with told_ and emits the signals of the
 * groups that differ, so code that alters a grouped value outside that path must call publish
 * itself, as the clock's callbacks do. Opening animations take two steps: the start values are
 * published first, and a callback scheduled with delay 0 then sets the end values.
 */
#include "screens/overlay/view/LivePreviewOverlayView.h"

#include <QCoreApplication>

#include "screens/overlay/ErrorCapsule.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

namespace {

using Kind = DictationPhase::Kind;

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later; the empty string after it answers a value outside the enumerators.
QString phaseName(Kind kind) {
  switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::listening: return QStringLiteral("listening");
    case Kind::transcribing: return QStringLiteral("transcribing");
    case Kind::reviewing: return QStringLiteral("reviewing");
    case Kind::inserting: return QStringLiteral("inserting");
    case Kind::success: return QStringLiteral("success");
    case Kind::error: return QStringLiteral("error");
  }
  return {};
}

// A free function has no tr(), so the context is spelled out. It has to match the context in the
// translation files, or Qt hands back the source text.
QString translated(const char* text) { return QCoreApplication::translate("LivePreviewOverlayView", text); }

// The review's staged entrance: the header and editor, then the actions, after a base delay that
// lets the floating capsule open into its card first.
constexpr double reviewHeaderDelay = 0.06;
constexpr double reviewActionsDelay = 0.14;
// Added for the floating style only: there the header comes at 0.12 + 0.06 = 0.18 and the actions
// at 0.12 + 0.14 = 0.26, against 0.06 and 0.14 in the notch styles.
constexpr double floatingReviewBaseDelay = 0.12;

}  // namespace

LivePreviewOverlayView::LivePreviewOverlayView(AppState& state, const SettingsStore& identityDefaults,
                                               DictationClock& clock, Inputs inputs, Actions actions, QObject* parent)
    : QObject(parent),
      state_(state),
      defaults_(identityDefaults),
      clock_(clock),
      inputs_(inputs),
      actions_(std::move(actions)) {
  // Seeded with the state as it is now, so the first change runs handlers only for what differs
  // from this moment.
  seen_ = {state_.overlayVisible(), state_.hudNotice(), state_.notchPeekVisible(), state_.phase(),
           state_.lastDictation()};
  displayedPhase_ = state_.phase();
  surface_ = OverlaySurfaces::choose(isNotchHUD(), cameraHousing());
  refreshCaption();
  surfaceAppeared();
  // Taken after the surface is set up and before the connection: what the QML reads when it first
  // binds is not told again as a change.
  told_ = current();
  connect(&state_, &AppState::changed, this, &LivePreviewOverlayView::stateChanged);
}

LivePreviewOverlayView::~LivePreviewOverlayView() = default;

// Carries both the displayed phase and the application's own kind, because the two differ while a
// hiding overlay keeps its last picture. The values are matched by position, so their order must
// follow the fields of OverlayContentInputs.
OverlayContentInputs LivePreviewOverlayView::contentInputs() const {
  return {displayedPhase_,
          state_.phase().kind,
          state_.hudNotice(),
          state_.notchPeekVisible(),
          state_.errorIsNoSpeech(),
          state_.isPreparingSpeechEngine(),
          state_.livePreviewEnabled(),
          state_.listeningHint(),
          state_.liveTranscriptPreview(),
          state_.lastInsertionSummary()};
}

// Every style but the floating panel counts as a notch style. The setting is read at each call,
// while surface_ keeps the choice of the last evaluation; settingsChanged brings the two together.
bool LivePreviewOverlayView::isNotchHUD() const {
  return OverlayPreferences::loadHUDStyle(defaults_) != RecordingHUDStyle::floatingPanel;
}

VornBarSize LivePreviewOverlayView::barSize() const { return VornBarPreferences::size(defaults_); }

void LivePreviewOverlayView::stateChanged() {
  // The handlers run in this order: visibility, notice, peek, phase.
  if (state_.overlayVisible() != seen_.overlayVisible) {
    seen_.overlayVisible = state_.overlayVisible();
    // Drops the picture kept from the last hiding: if the overlay hid on "success" and the phase
    // has been idle since, it comes back idle, with no transition from the old picture.
    if (seen_.overlayVisible) showIdleWithoutAnimation();
    // The island moves both ways, whereas the floating capsule below springs only on showing and
    // keeps its grown state on hiding.
    if (surface_ == OverlaySurface::island) moveIsland(seen_.overlayVisible);
    if (surface_ == OverlaySurface::floatingCapsule && seen_.overlayVisible) springFloatingOut();
  }
  if (state_.hudNotice() != seen_.hudNotice) {
    seen_.hudNotice = state_.hudNotice();
    // Runs when a notice goes as well as when one comes, so that neither stands beside a finished
    // phase's leftover picture.
    showIdleWithoutAnimation();
  }
  if (state_.notchPeekVisible() != seen_.notchPeekVisible) {
    seen_.notchPeekVisible = state_.notchPeekVisible();
    if (seen_.notchPeekVisible) {
      // The "Copied" mark belongs to one peek; a new one starts without it.
      copiedLastDictation_ = false;
      showIdleWithoutAnimation();
    }
  }
  if (state_.phase() != seen_.phase) {
    // seen_ is brought up to date before the handler runs, and the old phase is kept because the
    // choice of animation depends on where the change came from.
    const DictationPhase old = std::exchange(seen_.phase, state_.phase());
    phaseChanged(old, seen_.phase);
  }
  // Runs even when no handler did: a new live word or capsule width has no handler above and
  // reaches the QML only through the publish in here.
  evaluate();
}

// Decides whether the change of picture is animated. Entering or leaving a review animates only in
// a notch style; in the floating style the card's own opening, started at the end, carries the
// movement.
void LivePreviewOverlayView::phaseChanged(const DictationPhase& from, const DictationPhase& to) {
  bool animate = true;
  if (to.kind == Kind::reviewing) {
    animate = isNotchHUD();
  } else if (to.kind == Kind::idle && !state_.overlayVisible()) {
    // The hiding overlay keeps its last picture; the next show brings it to idle.
    return;
  } else {
    animate = from.kind == Kind::reviewing ? isNotchHUD() : true;
  }
  // Leaving idle animates only if the overlay is on screen at all times. Otherwise idle to
  // listening jumps, while listening to transcribing animates.
  phaseAnimated_ = animate && (from.kind != Kind::idle || state_.showsPellumarAtAllTimes());
  displayedPhase_ = to;
  // Has to follow the assignment above, since the card's state is worked out from displayedPhase_.
  updateFloatingCard(true);
}

// Acts only when the application is idle and the picture is not, so a running phase is never
// replaced and phaseAnimated_ stays untouched when there is nothing to reset.
void LivePreviewOverlayView::showIdleWithoutAnimation() {
  if (state_.phase().kind != Kind::idle || displayedPhase_.kind == Kind::idle) return;
  phaseAnimated_ = false;
  displayedPhase_ = DictationPhase::idle();
  updateFloatingCard(true);
}

void LivePreviewOverlayView::evaluate() {
  const OverlaySurface surface = OverlaySurfaces::choose(isNotchHUD(), cameraHousing());
  if (surface != surface_) {
    // Stored before the call, which switches on surface_ to prepare the new surface.
    surface_ = surface;
    surfaceAppeared();
  }
  // The caption is worked out against the clock's time only here and in the constructor, so it
  // does not advance while the same dictation stays the last one.
  if (state_.lastDictation() != seen_.lastDictation) {
    seen_.lastDictation = state_.lastDictation();
    refreshCaption();
  }
  publish();
}

// Each group must hold every value that the properties with its NOTIFY signal read; a property
// missing here would not be told when it alone changes. Groups are filled by position, in the
// order of Told's fields.
LivePreviewOverlayView::Told LivePreviewOverlayView::current() const {
  const FloatingCapsuleSize floating = floatingSize();
  return {{surface(), isNotchHUD()},
          shown(),
          {displayedPhaseName(), phaseAnimated(), plateActive()},
          {contentKind(), contentIdentity(), accessibleName(), accessibleValue()},
          {plateMode(), plateMessage()},
          {OverlayContent::status(contentInputs()), showsWorkingStrip()},
          {errorMessage(), errorActionTitle()},
          {noticeBadge(), noticeTitle(), noticeDetail()},
          {listeningLead(), listeningHint()},
          liveTranscript(),
          {showsLanguageBadge(), badgeText(), badgeAccessibleName()},
          {reviewDraft(), reviewAppeared(), reviewActionsAppeared()},
          {hasLastDictation(), lastDictationText(), lastDictationCaption(), copiedLastDictation()},
          {cameraHousing(), islandGrow(), islandField(), islandAnimation()},
          capsuleWidth(),
          {floating, floatingCardOpen(), floatingCardAnimated(), floatingGrownAnimated(), floatingPosition()}};
}

void LivePreviewOverlayView::publish() {
  // All of it is recorded before anything is told: a binding that answers a signal may call back
  // in (the review's column saying it appeared), and that call then tells only what it changed.
  const Told now = current();
  // Both snapshots are locals, so a nested publish can replace told_ without disturbing the
  // comparisons still to come here.
  const Told before = std::exchange(told_, now);
  const auto tell = [this](bool differs, void (LivePreviewOverlayView::*signal)()) {
    if (differs) emit(this->*signal)();
  };
  tell(before.surface != now.surface, &LivePreviewOverlayView::surfaceChanged);
  tell(before.shown != now.shown, &LivePreviewOverlayView::shownChanged);
  tell(before.displayedPhase != now.displayedPhase, &LivePreviewOverlayView::displayedPhaseChanged);
  tell(before.content != now.content, &LivePreviewOverlayView::contentChanged);
  tell(before.plate != now.plate, &LivePreviewOverlayView::plateChanged);
  tell(before.status != now.status, &LivePreviewOverlayView::statusChanged);
  tell(before.error != now.error, &LivePreviewOverlayView::errorChanged);
  tell(before.notice != now.notice, &LivePreviewOverlayView::noticeChanged);
  tell(before.listening != now.listening, &LivePreviewOverlayView::listeningChanged);
  tell(before.liveTranscript != now.liveTranscript, &LivePreviewOverlayView::liveTranscriptChanged);
  tell(before.badge != now.badge, &LivePreviewOverlayView::badgeChanged);
  tell(before.review != now.review, &LivePreviewOverlayView::reviewChanged);
  tell(before.lastDictation != now.lastDictation, &LivePreviewOverlayView::lastDictationChanged);
  tell(before.island != now.island, &LivePreviewOverlayView::islandChanged);
  tell(before.capsuleWidth != now.capsuleWidth, &LivePreviewOverlayView::capsuleWidthChanged);
  tell(before.floating != now.floating, &LivePreviewOverlayView::floatingChanged);
}

// Brings a newly chosen surface to where it would be had it been drawn all along. While the
// overlay is hidden no opening starts; stateChanged does that on the next show.
void LivePreviewOverlayView::surfaceAppeared() {
  switch (surface_) {
    case OverlaySurface::island:
      if (state_.overlayVisible()) moveIsland(true);
      break;
    case OverlaySurface::floatingCapsule:
      if (state_.overlayVisible()) springFloatingOut();
      // updateFloatingCard ignores calls while another surface is drawn, so this one catches up,
      // and without animation because the capsule itself is new.
      updateFloatingCard(false);
      break;
    case OverlaySurface::flatTab: break;
  }
}

void LivePreviewOverlayView::moveIsland(bool open) {
  // An opening still pending is dropped first, or its callback would grow an island that has just
  // been told to close.
  islandOpening_.reset();
  if (reducedMotion()) {
    islandAnimation_ = QStringLiteral("none");
    islandGrow_ = open ? 1 : 0;
    islandField_ = 1;
    return;
  }
  if (!open) {
    islandAnimation_ = QStringLiteral("exit");
    // islandField_ is left as it is: closing moves only the growth.
    islandGrow_ = 0;
    return;
  }
  // The spring always starts from the housing's size and a 30-pt plate: the reset is shown first.
  islandAnimation_ = QStringLiteral("none");
  // The caller's publish tells these start values. Setting the end values here instead would leave
  // the QML seeing only the last state, with nothing to spring from.
  islandGrow_ = 0;
  islandField_ = 0;
  islandOpening_ = clock_.schedule(0, [this] {
    islandAnimation_ = QStringLiteral("spring");
    islandGrow_ = 1;
    islandField_ = 1;
    publish();
  });
}

void LivePreviewOverlayView::springFloatingOut() {
  floatingGrowth_.reset();
  // The callers test surface_, not the style, so the style is checked here: only the floating
  // style springs, and the capsule otherwise stands at full size at once.
  if (reducedMotion() || isNotchHUD()) {
    floatingGrown_ = true;
    return;
  }
  // The shrink to the start size is not to be animated; the callback turns animation on together
  // with the growth.
  floatingGrownAnimated_ = false;
  floatingGrown_ = false;
  floatingGrowth_ = clock_.schedule(0, [this] {
    floatingGrownAnimated_ = true;
    floatingGrown_ = true;
    publish();
  });
}

void LivePreviewOverlayView::updateFloatingCard(bool animated) {
  if (surface_ != OverlaySurface::floatingCapsule) return;
  // Needs both a displayed review and enough height, the limit itself included. floatingRoom_
  // starts at 0, and setFloatingRoom asks again once the layout has measured.
  const bool wanted = displayedPhase_.kind == Kind::reviewing && floatingRoom_ >= OverlaySurfaces::reviewCardRoom;
  // Returns before the flag is written, so floatingCardAnimated_ always describes the last real
  // opening or closing.
  if (wanted == floatingCardOpen_) return;
  floatingCardAnimated_ = animated;
  floatingCardOpen_ = wanted;
}

void LivePreviewOverlayView::setFloatingRoom(double height) {
  // The layout may report the same height again after a publish; stopping here keeps the two from
  // answering each other.
  if (height == floatingRoom_) return;
  floatingRoom_ = height;
  updateFloatingCard(true);
  publish();
}

FloatingCapsuleSize LivePreviewOverlayView::floatingSize() const {
  // Only an error passes the measured room on. Other content passes 0, so a new measurement
  // reaches its size only through the card being open or closed.
  const bool wrapsError = OverlayContent::content(contentInputs()) == OverlayContentKind::error;
  return OverlaySurfaces::floatingCapsule({plateMode(), state_.hudCapsuleWidth(), barSize(), floatingGrown_,
                                           floatingCardOpen_, wrapsError ? floatingRoom_ : 0});
}

int LivePreviewOverlayView::errorLineCount() const { return ErrorCapsule::lineLimit(inputs_.kind); }
double LivePreviewOverlayView::errorActionWidth() const { return ErrorCapsule::actionButtonWidth; }
double LivePreviewOverlayView::errorLineHeight() const { return ErrorCapsule::lineHeight; }

// Empty means no button: outside a displayed error, for an error of no speech, or when there is no
// remedy.
QString LivePreviewOverlayView::errorActionTitle() const {
  if (displayedPhase_.kind != Kind::error || state_.errorIsNoSpeech()) return {};
  switch (state_.errorRemedy()) {
    case ErrorRemedy::none: return {};
    case ErrorRemedy::openModels: return translated("Open Models");
  }
  return {};
}

void LivePreviewOverlayView::performErrorAction() {
  // Uses the button's own condition, so a click that arrives after the error has left the picture
  // does nothing. A new remedy needs a case in both switches.
  if (errorActionTitle().isEmpty()) return;
  switch (state_.errorRemedy()) {
    case ErrorRemedy::none: break;
    case ErrorRemedy::openModels: actions_.openModels(); break;
  }
}

void LivePreviewOverlayView::reviewKeyTyped(bool confirms) {
  // A watched keyboard already acts on the same key press, which would otherwise count twice.
  if (actions_.reviewKeysWatched()) return;
  if (confirms) actions_.confirmReview();
  else actions_.discardReview();
}

void LivePreviewOverlayView::reviewShown() {
  // Tests the application's phase, not the displayed one: a review column drawn from a kept
  // picture starts no entrance and takes no keyboard focus.
  if (state_.phase().kind != Kind::reviewing) return;
  reviewAppeared_ = false;
  reviewActionsAppeared_ = false;
  const double base = isNotchHUD() ? 0 : floatingReviewBaseDelay;
  reviewHeader_ = clock_.schedule(base + reviewHeaderDelay, [this] {
    reviewAppeared_ = true;
    publish();
  });
  reviewActions_ = clock_.schedule(base + reviewActionsDelay, [this] {
    reviewActionsAppeared_ = true;
    publish();
  });
  // Focus waits for a callback so that it is not given while the column is still reporting itself.
  // It emits its own signal because it belongs to no group that publish compares.
  reviewFocus_ = clock_.schedule(0, [this] {
    reviewFieldFocused_ = true;
    emit reviewFieldFocusedChanged();
  });
  // Tells the two reset flags now, so the entrance starts from hidden each time a review is shown.
  publish();
}

void LivePreviewOverlayView::reviewHidden() {
  // Dropped even if the focus was never given, or the callback would focus an editor that has
  // already left.
  reviewFocus_.reset();
  if (!reviewFieldFocused_) return;
  reviewFieldFocused_ = false;
  emit reviewFieldFocusedChanged();
}

void LivePreviewOverlayView::setReviewDraft(const QString& text) {
  // An editor that echoes the text it was just given writes nothing back, which keeps the state
  // and the editor from setting each other in turn.
  if (text != state_.reviewDraft()) state_.setReviewDraft(text);
}

void LivePreviewOverlayView::copyLastDictation() {
  // The copy comes first in the condition, so every click copies again even when the mark already
  // shows; a failed copy leaves the mark as it was.
  if (!actions_.copyLastDictation() || copiedLastDictation_) return;
  copiedLastDictation_ = true;
  publish();
}

void LivePreviewOverlayView::refreshCaption() {
  const auto& last = state_.lastDictation();
  caption_ = last ? OverlayContent::lastDictationCaption(*last, clock_.now()) : QString();
}

QString LivePreviewOverlayView::surface() const {
  switch (surface_) {
    case OverlaySurface::island: return QStringLiteral("island");
    case OverlaySurface::flatTab: return QStringLiteral("flatTab");
    case OverlaySurface::floatingCapsule: return QStringLiteral("floatingCapsule");
  }
  return {};
}

QString LivePreviewOverlayView::kindName() const { return OverlayKinds::toString(inputs_.kind); }

QString LivePreviewOverlayView::displayedPhaseName() const { return phaseName(displayedPhase_.kind); }

QString LivePreviewOverlayView::contentKind() const {
  switch (OverlayContent::content(contentInputs())) {
    case OverlayContentKind::notice: return QStringLiteral("notice");
    case OverlayContentKind::lastDictation: return QStringLiteral("lastDictation");
    case OverlayContentKind::ready: return QStringLiteral("ready");
    case OverlayContentKind::listening: return QStringLiteral("listening");
    case OverlayContentKind::status: return QStringLiteral("status");
    case OverlayContentKind::review: return QStringLiteral("review");
    case OverlayContentKind::spacer: return QStringLiteral("spacer");
    case OverlayContentKind::noSpeech: return QStringLiteral("noSpeech");
    case OverlayContentKind::error: return QStringLiteral("error");
  }
  return {};
}

// Only two kinds have a name of their own; the rest answer an empty string.
QString LivePreviewOverlayView::accessibleName() const {
  switch (OverlayContent::content(contentInputs())) {
    case OverlayContentKind::ready: return translated("Pellumar");
    case OverlayContentKind::noSpeech: return displayedPhase_.message;
    default: return {};
  }
}

QString LivePreviewOverlayView::accessibleValue() const {
  return OverlayContent::content(contentInputs()) == OverlayContentKind::ready ? translated("Ready") : QString();
}

QString LivePreviewOverlayView::plateModeName() const {
  const auto mode = plateMode();
  // No mode means no plate; plateShown tells the QML so, and the name is then empty.
  if (!mode) return {};
  switch (*mode) {
    case VornDotMatrixMode::voice: return QStringLiteral("voice");
    case VornDotMatrixMode::working: return QStringLiteral("working");
    case VornDotMatrixMode::finished: return QStringLiteral("finished");
    case VornDotMatrixMode::failed: return QStringLiteral("failed");
  }
  return {};
}

QString LivePreviewOverlayView::noticeBadge() const {
  const auto& notice = state_.hudNotice();
  // A missing notice and a notice without a badge look the same here: both give an empty string.
  return notice ? notice->badge.value_or(QString()) : QString();
}

QString LivePreviewOverlayView::noticeTitle() const {
  const auto& notice = state_.hudNotice();
  return notice ? notice->title : QString();
}

QString LivePreviewOverlayView::noticeDetail() const {
  const auto& notice = state_.hudNotice();
  return notice ? notice->detail.value_or(QString()) : QString();
}

QString LivePreviewOverlayView::listeningLead() const {
  switch (OverlayContent::listeningLead(contentInputs())) {
    case ListeningLead::hint: return QStringLiteral("hint");
    case ListeningLead::liveWords: return QStringLiteral("liveWords");
    case ListeningLead::nothing: return QStringLiteral("nothing");
  }
  return {};
}

bool LivePreviewOverlayView::showsLanguageBadge() const {
  // Follows the displayed phase, so the badge comes and goes with the listening picture rather
  // than with the application's phase.
  return state_.showsLanguageBadge() && displayedPhase_.kind == Kind::listening;
}

QString LivePreviewOverlayView::badgeText() const {
  return OverlayContent::badgeText(state_.languageProfile(), state_.pendingLanguageProfile());
}

QString LivePreviewOverlayView::badgeAccessibleName() const {
  return OverlayContent::badgeAccessibleName(state_.languageProfile(), state_.pendingLanguageProfile());
}

QString LivePreviewOverlayView::lastDictationText() const {
  const auto& last = state_.lastDictation();
  return last ? last->text : QString();
}

}  // namespace pellumar::app
