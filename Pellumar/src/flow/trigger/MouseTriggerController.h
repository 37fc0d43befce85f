#pragma once

#include <memory>

#include "flow/trigger/TapTriggerController.h"
#include "flow/trigger/TriggerClock.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// Watches the chosen mouse button through an event tap that takes its events away from other
// applications, and says when it goes down and up, and when a press was thrown away. Without
// permission to watch input there is no fallback: the trigger waits for the recovery tick.
// Everything but the tap callback runs on the main thread.
class MouseTriggerController final : public TapTriggerController {
  Q_OBJECT

 public:
  MouseTriggerController(bool isEnabled, MouseTrigger trigger, std::shared_ptr<platform::EventTapService> taps,
                         TriggerClock clock = monotonicSeconds, QObject* parent = nullptr);

  void update(bool isEnabled, MouseTrigger trigger);

  MouseTrigger trigger() const { return trigger_; }

  void recoveryTick() override;

 private:
  struct ButtonTapState;

  ButtonTapState& buttonState() const;
  void installTapIfNeeded();
  void resetPress() override;
  void deliver(bool pressed, qint64 generation, double at);

  MouseTrigger trigger_;
};

}  // namespace pellumar::app
