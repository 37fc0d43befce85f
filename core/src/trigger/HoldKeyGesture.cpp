/*
 * Turns the presses and releases of one key into start, lock, finish and cancel actions. phase_
 * holds the state between calls, and lockedAt_ the moment of a single-tap lock while a habitual
 * second tap may still follow it. Times come from the caller and must share one clock. Nothing
 * here runs a timer: after awaitSecondTap the caller has to call expire() itself once the wait is
 * over.
 */
#include "pellumar/core/trigger/HoldKeyGesture.h"

namespace pellumar {

using Kind = HoldKeyGesture::Phase::Kind;

namespace {
// Event times are differences of clock readings in floating point: a release 0.3 s after its
// press must count as 0.3 s, not as 0.29999999999999999.
constexpr double timeTolerance = 1e-9;
}  // namespace

// Unless told otherwise, combinations are detected for the double-tap style only.
HoldKeyGesture::HoldKeyGesture(LockStyle lockStyle, std::optional<bool> detectsCombinations)
    : lockStyle_(lockStyle), detectsCombinations_(detectsCombinations.value_or(lockStyle == LockStyle::doubleTap)) {}

HoldKeyGesture::Action HoldKeyGesture::press(double at) {
  switch (phase_.kind) {
    case Kind::idle:
      phase_ = Phase::holding(at);
      return Action::start;
    case Kind::awaitingSecondTap:
      phase_ = Phase::of(Kind::lockingTap);
      return Action::lock;
    case Kind::locked:
      // A press right after a single-tap lock is a habit of tapping twice, not a request to stop.
      if (lockedAt_ && at - *lockedAt_ <= doubleTapWindow + timeTolerance) {
        phase_ = Phase::of(Kind::habitTap);
        lockedAt_.reset();
        return Action::none;
      }
      phase_ = Phase::finishing(false);
      lockedAt_.reset();
      // Without combination detection nothing can change the outcome, so finish on the press.
      return lockStyle_ == LockStyle::singleTap && !detectsCombinations_ ? Action::finish : Action::none;
    // A press that arrives while the key counts as down is ignored, so a repeated press cannot
    // move the start time of a hold.
    case Kind::holding:
    case Kind::finishing:
    case Kind::lockingTap:
    case Kind::habitTap:
      return Action::none;
  }
  return Action::none;
}

HoldKeyGesture::Action HoldKeyGesture::release(double at) {
  switch (phase_.kind) {
    case Kind::holding:
      if (at - phase_.since >= tapThreshold - timeTolerance) {
        phase_ = Phase::of(Kind::idle);
        return Action::finish;
      }
      if (lockStyle_ == LockStyle::doubleTap) {
        phase_ = Phase::of(Kind::awaitingSecondTap);
        return Action::awaitSecondTap;
      }
      phase_ = Phase::of(Kind::locked);
      // Set by a single-tap lock only. After a double-tap lock it stays empty, so the next press
      // goes straight to finishing.
      lockedAt_ = at;
      return Action::lock;
    case Kind::finishing:
      // An interrupt came while the key was down, so the press was not a request to stop and the
      // lock survives it.
      if (phase_.combined) {
        phase_ = Phase::of(Kind::locked);
        return Action::none;
      }
      phase_ = Phase::of(Kind::idle);
      return detectsCombinations_ ? Action::finish : Action::none;
    case Kind::lockingTap:
    case Kind::habitTap:
      phase_ = Phase::of(Kind::locked);
      return Action::none;
    case Kind::idle:
    case Kind::awaitingSecondTap:
    case Kind::locked:
      return Action::none;
  }
  return Action::none;
}

HoldKeyGesture::Action HoldKeyGesture::interrupt() {
  if (!detectsCombinations_) return Action::none;
  switch (phase_.kind) {
    case Kind::holding:
    case Kind::awaitingSecondTap:
    case Kind::lockingTap:
      phase_ = Phase::of(Kind::idle);
      lockedAt_.reset();
      return Action::cancel;
    case Kind::finishing:
      phase_ = Phase::finishing(true);
      return Action::none;
    case Kind::locked:
      // The habit window ends here: the next press, however soon, counts as one to finish.
      lockedAt_.reset();
      return Action::none;
    case Kind::idle:
    case Kind::habitTap:
      return Action::none;
  }
  return Action::none;
}

HoldKeyGesture::Action HoldKeyGesture::expire() {
  // A timeout that arrives after the second tap finds another phase and cancels nothing.
  if (phase_.kind != Kind::awaitingSecondTap) return Action::none;
  phase_ = Phase::of(Kind::idle);
  return Action::cancel;
}

void HoldKeyGesture::reset() {
  phase_ = Phase::of(Kind::idle);
  lockedAt_.reset();
}

// True from the second tap or the single-tap lock until the finishing release; a plain hold and
// the wait for a second tap are not locked.
bool HoldKeyGesture::isLocked() const {
  switch (phase_.kind) {
    case Kind::finishing:
    case Kind::lockingTap:
    case Kind::locked:
    case Kind::habitTap:
      return true;
    default:
      return false;
  }
}

}  // namespace pellumar
