/*
 * Turns presses and releases from two kinds of trigger into starting, locking, finishing or
 * cancelling a dictation. holdGesture_ decides what each event means, and this class carries out
 * the answer on the dictation controls and the app state. holdSource_ records which trigger owns
 * the gesture, so events from the other are ignored or end a locked dictation. A short tap may
 * wait for a second one; doubleTapExpiry_ limits that wait, and other input is watched meanwhile.
 */
#include "flow/trigger/HoldTriggerHandler.h"

#include <algorithm>
#include <cmath>

#include "flow/trigger/HotKeyPreferences.h"

namespace pellumar::app {

using Action = HoldKeyGesture::Action;
using Kind = HoldKeyGesture::Phase::Kind;

HoldTriggerHandler::HoldTriggerHandler(HoldDictationControls& dictation, HoldAppState& state, SettingsStore& standardStore,
                                       Options options, QObject* parent)
    : QObject(parent), dictation_(dictation), state_(state), standardStore_(standardStore), options_(std::move(options)) {
  // One expiry per wait; the precise type avoids the coarse timer's tolerance, which would blur a
  // short window.
  doubleTapExpiry_.setSingleShot(true);
  doubleTapExpiry_.setTimerType(Qt::PreciseTimer);
  connect(&doubleTapExpiry_, &QTimer::timeout, this, &HoldTriggerHandler::expireDoubleTap);
}

void HoldTriggerHandler::finishHold() {
  state_.setListeningHint(std::nullopt);
  dictation_.finishHoldRecordingOrDefer();
}

void HoldTriggerHandler::lock(HoldSource source) {
  state_.setListeningHint(dictation_.lockedHint(source));
  dictation_.revealHUDNow();
}

void HoldTriggerHandler::holdTriggerPressed(HoldSource source, double at) {
  if (state_.isCapturingAnyShortcut()) return;
  // A release that finishes a hold leaves its source recorded. Clearing it once the gesture is
  // idle lets either trigger start the next one.
  if (holdGesture_.phase().kind == Kind::idle) holdSource_.reset();
  if (!holdSource_) {
    if (source == HoldSource::key) {
      // Read anew for each gesture, so a changed hold key takes effect with the next press rather
      // than in the middle of one.
      const auto key = HotKeyPreferences::loadHoldKey(standardStore_);
      // This desktop has no system use of the Fn/Globe key that would change the lock style.
      holdGesture_ = HoldKeyGesture(HoldKeyChoices::lockStyle(key, std::nullopt), true);
    } else {
      holdGesture_ = HoldKeyGesture(HoldKeyLockStyle::singleTap, false);
    }
  } else if (*holdSource_ != source) {
    // The other trigger finishes a locked hands-free dictation, and is ignored during a hold.
    if (holdGesture_.isLocked()) {
      // The gesture is cleared before the dictation is finished, so this trigger's later release
      // finds no owner and does nothing.
      resetHoldGesture();
      finishHold();
    }
    return;
  }
  switch (holdGesture_.press(at)) {
    case Action::start:
      if (dictation_.isCaptureRunning() || state_.isBusy()) {
        // Nothing was started and no source is recorded, so the release that follows is ignored.
        holdGesture_.reset();
        return;
      }
      holdSource_ = source;
      holdStartedAt_ = at;
      state_.closeNotchPeek();
      // A short tap of a modifier key should not flash the overlay.
      if (source == HoldSource::key) state_.setHUDRevealNotBefore(at + hudRevealDelay);
      dictation_.beginRecording(true);
      break;
    case Action::finish:
      finishHold();
      break;
    case Action::lock:
      // The second tap came in time; the pending expiry and the watch for other input belong to
      // the wait that just ended.
      doubleTapExpiry_.stop();
      options_.setWatchesOtherInput(false);
      lock(source);
      break;
    case Action::awaitSecondTap:
    case Action::cancel:
    case Action::none:
      break;
  }
}

void HoldTriggerHandler::holdTriggerReleased(HoldSource source, double at) {
  // Also covers a release whose press was refused or whose gesture was cancelled meanwhile.
  if (!holdSource_ || *holdSource_ != source) return;
  switch (holdGesture_.release(at)) {
    case Action::finish:
      finishHold();
      break;
    case Action::lock:
      lock(source);
      break;
    case Action::awaitSecondTap: {
      options_.setWatchesOtherInput(true);
      doubleTapExpiry_.stop();
      // The window counts from the release event, not from when it reached us.
      const double remaining = std::max(0.0, HoldKeyGesture::doubleTapWindow - (options_.clock() - at));
      // A release handled 50 ms late waits 50 ms less, and one handled after the window gives 0.
      // Rounding up turns 120.3 ms into 121, so the timer is not set short of the window's end.
      doubleTapExpiry_.start(static_cast<int>(std::ceil(remaining * 1000)));
      break;
    }
    case Action::start:
    case Action::cancel:
    case Action::none:
      break;
  }
}

void HoldTriggerHandler::expireDoubleTap() {
  options_.setWatchesOtherInput(false);
  // The gesture may have moved on by the time the timeout is handled; only a tap still waiting is
  // thrown away.
  if (holdGesture_.phase().kind != Kind::awaitingSecondTap) return;
  holdGesture_.reset();
  resetHoldGesture();
  state_.setListeningHint(std::nullopt);
  dictation_.cancelRecording(true);
}

void HoldTriggerHandler::cancelHoldGesture(HoldSource source) {
  // With no source recorded the call goes on, so a recording started by a hold can still be
  // finished.
  if (holdSource_ && *holdSource_ != source) return;
  // Only a tap was made so far, so its recording is discarded instead of finished.
  if (holdGesture_.phase().kind == Kind::awaitingSecondTap) {
    resetHoldGesture();
    state_.setListeningHint(std::nullopt);
    dictation_.cancelRecording(true);
    return;
  }
  // A dictation already under way is finished, not thrown away.
  if (dictation_.holdStartedRecording() || holdGesture_.phase().kind != Kind::idle) {
    dictation_.finishHoldRecordingOrDefer();
    state_.setListeningHint(std::nullopt);
  }
  resetHoldGesture();
}

void HoldTriggerHandler::endForShortcutCapture() {
  // Passing the recorded owner makes the source check in cancelHoldGesture succeed. Without an
  // owner only the gesture's state is cleared.
  if (holdSource_) {
    cancelHoldGesture(*holdSource_);
    return;
  }
  resetHoldGesture();
}

void HoldTriggerHandler::holdKeyOtherInput() {
  if (holdSource_ != HoldSource::key) return;
  if (holdGesture_.interrupt() != Action::cancel) return;
  // A shortcut typed with the hold key as its modifier: quietly undone when it came at once,
  // an ordinary cancellation once the dictation ran for a while.
  if (holdStartedAt_ && options_.clock() - *holdStartedAt_ >= quietCancelLimit) {
    resetHoldGesture();
    dictation_.cancelRecording(false);
    return;
  }
  resetHoldGesture();
  state_.setListeningHint(std::nullopt);
  dictation_.cancelRecording(true);
}

// Returns gesture, owner, start time, timer and watch to rest together, so no expiry or watch
// outlives its gesture. It leaves the recording and the hint to the caller.
void HoldTriggerHandler::resetHoldGesture() {
  holdGesture_.reset();
  holdSource_.reset();
  holdStartedAt_.reset();
  doubleTapExpiry_.stop();
  options_.setWatchesOtherInput(false);
}

void HoldTriggerHandler::anticipatoryWarmUp(quint32 keyCode, quint64 flags) {
  const quint64 shortcutFlags = options_.dictationModifiers().eventFlags();
  // One shared modifier is enough: for a shortcut with two, pressing the first already warms up. A
  // shortcut without modifier flags gives 0 here and does not match.
  bool warm = (flags & shortcutFlags) != 0;
  // A missing setting counts as off, and the hold key is looked up only when the modifiers did not
  // decide.
  if (!warm && standardStore_.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false)) {
    const auto key = HotKeyPreferences::loadHoldKey(standardStore_);
    // Only a definite press counts; a release or an event that is no transition of the key does
    // not warm up.
    warm = HoldKeyChoices::pressTransition(key, HoldKeyEventType::flagsChanged, keyCode, flags, false, false) == true;
  }
  if (warm) dictation_.warmUpEngines();
}

}  // namespace pellumar::app
