#pragma once

#include <QString>
#include <functional>

#include "pellumar/core/concurrency/OneShotTimer.h"

namespace pellumar {

// The state of a delete button that must be held: a press (pointer, or Space/Return while it has
// focus) kept for the hold duration starts the caller's deletion; letting go earlier, or dragging
// more than 44 points away, runs the fill back. A successful deletion shows its done label for
// 1.6 seconds. The timers are handed in, so the behaviour runs on a clock a test moves.
class HoldToDeleteMachine {
 public:
  enum class State { rest, holding, deleting, done };
  enum class Key { space, returnKey, other };
  enum class KeyPhase { down, repeat, up };
  enum class FillCurve { immediate, linear, easeOut };

  // Where the danger fill is going: to `target` (0 empty, 1 full) over `seconds` on `curve`.
  struct Fill {
    double target = 0;
    double seconds = 0;
    FillCurve curve = FillCurve::immediate;
    friend bool operator==(const Fill&, const Fill&) = default;
  };

  static constexpr double dragTolerance = 44;
  static constexpr double doneSeconds = 1.6;
  static constexpr double runBackSeconds = 0.3;
  static constexpr double reducedMotionRunBackSeconds = 0.12;

  // `runAction` starts the caller's deletion; its end is reported with actionFinished(). A hold
  // duration that is negative or not a finite number is taken as 0: a press completes at once.
  HoldToDeleteMachine(double holdDuration, OneShotTimer& holdTimer, OneShotTimer& doneTimer,
                      std::function<void()> runAction);

  // Called after every change of what the control shows.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  void setEnabled(bool enabled);
  void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }

  // The pointer went down (translation 0, 0) or moved while down, by its translation from the
  // point where it went down.
  void pointerMoved(double dx, double dy);
  void pointerReleased();
  // A key press of the focused control; true when it was handled, false to pass it on.
  bool handleKey(Key key, KeyPhase phase);
  // The accessibility action "Delete": deletes without a hold.
  void accessibilityDelete() { performDeletion(); }
  void leftScreen() { cancelHold(); }
  void actionFinished(bool succeeded);

  State state() const;
  double holdDuration() const { return holdDuration_; }
  bool isEnabled() const { return enabled_; }
  Fill fill() const { return fill_; }
  // The keycap is drawn pressed from the start of a hold until the control is back at rest.
  bool keycapPressed() const { return enabled_ && state() != State::rest; }
  QString caption(const QString& label, const QString& doneLabel) const;
  QString accessibleName(const QString& label, const QString& doneLabel) const;
  static QString accessibleHint();
  // The symbol beside the caption; empty while deleting, when a spinner takes its place.
  QString symbol() const;

 private:
  void startHold();
  void cancelHold();
  void performDeletion();
  void reset();
  void changed();

  double holdDuration_;
  OneShotTimer& holdTimer_;
  OneShotTimer& doneTimer_;
  std::function<void()> runAction_;
  std::function<void()> onChange_;
  bool enabled_ = true;
  bool reduceMotion_ = false;
  bool holding_ = false;
  bool deleting_ = false;
  bool done_ = false;
  Fill fill_;
};

}  // namespace pellumar
