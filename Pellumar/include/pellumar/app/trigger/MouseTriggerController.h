#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "pellumar/app/trigger/TriggerClock.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// Watches the chosen mouse button through an event tap that takes its events away from other
// applications, and says when it goes down and up, and when a press was thrown away. Without
// permission to watch input there is no fallback: the trigger waits for the recovery tick.
// Everything but the tap callback runs on the main thread.
class MouseTriggerController final : public QObject {
 public:
  MouseTriggerController(bool isEnabled, MouseTrigger trigger, std::shared_ptr<platform::EventTapService> taps,
                         TriggerClock clock = monotonicSeconds, QObject* parent = nullptr);
  ~MouseTriggerController() override;

  void update(bool isEnabled, MouseTrigger trigger);
  bool isSuspended() const { return isSuspended_; }
  void setSuspended(bool suspended);

  bool isEnabled() const { return isEnabled_; }
  MouseTrigger trigger() const { return trigger_; }
  bool hasEventTap() const { return eventTap_ != nullptr; }

  std::function<void(double)> onPress;
  std::function<void(double)> onRelease;
  std::function<void()> onCancel;

  static constexpr int recoveryIntervalMs = 1000;
  void recoveryTick();

 private:
  struct TapState;
  struct Anchor;

  void installTapIfNeeded();
  void removeTap();
  void resetPress();
  void deliver(bool pressed, qint64 generation, double at);

  std::shared_ptr<platform::EventTapService> taps_;
  TriggerClock clock_;
  std::shared_ptr<platform::EventTap> eventTap_;
  QTimer recoveryTimer_;
  std::shared_ptr<TapState> tapState_;
  std::shared_ptr<Anchor> anchor_;
  bool isSuspended_ = false;
  bool isEnabled_;
  MouseTrigger trigger_;
};

}  // namespace pellumar::app
