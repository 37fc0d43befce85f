#pragma once

#include <optional>

#include "pellumar/core/trigger/HoldKeyChoice.h"

namespace pellumar {

// Turns the presses and releases of a hold trigger (the hold key or the mouse button) into
// dictation actions: hold to dictate, tap to lock, and for some keys a double tap to lock. Times
// are those of the events, in seconds on any monotonic clock.
class HoldKeyGesture {
 public:
  static constexpr double tapThreshold = 0.3;
  static constexpr double doubleTapWindow = 0.35;

  using LockStyle = HoldKeyLockStyle;

  struct Phase {
    enum class Kind { holding, finishing, idle, awaitingSecondTap, lockingTap, locked, habitTap };
    Kind kind = Kind::idle;
    double since = 0;       // holding: the time of the press
    bool combined = false;  // finishing: other input arrived during this press

    static Phase holding(double since) { return {Kind::holding, since, false}; }
    static Phase finishing(bool combined) { return {Kind::finishing, 0, combined}; }
    static Phase of(Kind kind) { return {kind, 0, false}; }
    friend bool operator==(const Phase&, const Phase&) = default;
  };

  enum class Action { start, finish, lock, awaitSecondTap, cancel, none };

  // Without an explicit choice, combinations are detected exactly for the double-tap style.
  explicit HoldKeyGesture(LockStyle lockStyle = LockStyle::singleTap, std::optional<bool> detectsCombinations = std::nullopt);

  Action press(double at);
  Action release(double at);
  // Other input arrived (a key combination that uses the hold key as a modifier).
  Action interrupt();
  // The double-tap window ran out.
  Action expire();
  void reset();

  bool isLocked() const;
  bool isEngaged() const { return phase_.kind != Phase::Kind::idle; }
  bool watchesOtherInputWhileReleased() const { return phase_.kind == Phase::Kind::awaitingSecondTap; }

  LockStyle lockStyle() const { return lockStyle_; }
  bool detectsCombinations() const { return detectsCombinations_; }
  const Phase& phase() const { return phase_; }
  std::optional<double> lockedAt() const { return lockedAt_; }

  friend bool operator==(const HoldKeyGesture&, const HoldKeyGesture&) = default;

 private:
  LockStyle lockStyle_;
  bool detectsCombinations_;
  Phase phase_;
  std::optional<double> lockedAt_;
};

}  // namespace pellumar
