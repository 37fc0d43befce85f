#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "flow/trigger/TriggerClock.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// What the trigger controllers share: an event tap on the event-tap thread, a state both threads
// see under one lock, deliveries queued to the main thread that are dropped once they are stale
// (a newer generation) or the controller is gone, a one-second recovery tick, and a teardown
// that leaves nothing of the controller running or queued on the tap thread. A subclass says
// what a tapped event means and when a press is thrown away. Main thread, but for the tap callback.
class TapTriggerController : public QObject {
  Q_OBJECT

 public:
  ~TapTriggerController() override;

  bool isEnabled() const { return isEnabled_; }
  bool isSuspended() const { return isSuspended_; }
  void setSuspended(bool suspended);
  bool hasEventTap() const { return eventTap_ != nullptr; }
  // Whether the tap sees input now: it is switched on asynchronously, on the event-tap thread,
  // so a press made before this holds may pass unseen.
  bool isListening() const { return eventTap_ && eventTap_->isEnabled(); }

  static constexpr int recoveryIntervalMs = 1000;
  // The recovery tick, as the timer runs it.
  virtual void recoveryTick() = 0;

 signals:
  void pressed(double at);
  void released(double at);
  // A press, or the track of one, was lost; whatever it started is to be thrown away.
  void cancelled();

 protected:
  // Lets queued deliveries find the controller: they hold it weakly and do nothing once the
  // controller is gone. Created and destroyed on the main thread.
  struct Anchor {
    TapTriggerController* controller;
  };

  // The state shared by the main thread and the event-tap thread, under its own lock. A subclass
  // adds what it decides with.
  struct TapState {
    virtual ~TapState() = default;

    std::mutex lock;
    bool isEnabled = false;
    bool isSuspended = false;
    qint64 generation = 0;
    std::shared_ptr<platform::EventTap> tap;
    std::weak_ptr<Anchor> controller;
    std::shared_ptr<platform::EventTapService> taps;
    TriggerClock clock;

    // On the event-tap thread, when the system switched the tap off: switches it on again while
    // input may still be watched, after `underLock` ran with the state locked.
    void reenableDisabledTap(const std::function<void()>& underLock = {});
    // Runs `step` on the main thread with the controller, unless it is gone by then.
    void toController(std::function<void(TapTriggerController&)> step) const;
  };

  TapTriggerController(bool isEnabled, std::shared_ptr<TapState> state, std::shared_ptr<platform::EventTapService> taps,
                       TriggerClock clock, QObject* parent);

  // Makes, records and enables the tap; an error text when none can be made.
  Status<platform::EventTapError> installTap(quint64 mask, std::optional<int> consumableButton,
                                             platform::TapCallback callback);
  void removeTap();
  // Whether a delivery of `generation` still counts: nothing changed since, and the trigger is on.
  bool isCurrent(qint64 generation) const;
  // Throws the press away (a new setting, a suspension, a tap that stopped).
  virtual void resetPress() = 0;
  void setEnabledState(bool isEnabled);

  std::shared_ptr<platform::EventTapService> taps_;
  TriggerClock clock_;
  std::shared_ptr<platform::EventTap> eventTap_;
  std::shared_ptr<TapState> state_;

 private:
  QTimer recoveryTimer_;
  std::shared_ptr<Anchor> anchor_;
  bool isSuspended_ = false;
  bool isEnabled_;
};

}  // namespace pellumar::app
