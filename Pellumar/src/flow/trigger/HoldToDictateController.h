#pragma once

#include <memory>
#include <optional>

#include "flow/trigger/TapTriggerController.h"
#include "flow/trigger/TriggerClock.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// Watches the chosen hold key system-wide and says when it goes down, goes up, when other input
// arrives while that matters, and when track of the key was lost. It prefers an event tap on the
// event-tap thread; where none can be made it falls back to the application's own monitors, and
// a one-second recovery tick repairs a tap that stopped and switches between the two paths.
// Everything but the tap callback runs on the main thread.
class HoldToDictateController final : public TapTriggerController {
  Q_OBJECT

 public:
  struct Services {
    std::shared_ptr<platform::EventTapService> taps;
    std::shared_ptr<platform::EventMonitors> monitors;
    TriggerClock clock = monotonicSeconds;
  };

  HoldToDictateController(bool isEnabled, HoldKeyChoice key, Services services, QObject* parent = nullptr);
  ~HoldToDictateController() override;

  // New settings: the press is thrown away and the watch rebuilt. `suppressUntilRelease` ignores
  // the key until it has been released once (it was chosen while held).
  void update(bool isEnabled, HoldKeyChoice key, bool suppressUntilRelease);

  bool watchesOtherInput() const { return watchesOtherInput_; }
  void setWatchesOtherInput(bool watches);

  HoldKeyChoice key() const { return key_; }
  bool hasMonitors() const { return localMonitor_.has_value() || globalMonitor_.has_value(); }

  void recoveryTick() override;

 signals:
  // Other input arrived while the key was watched for it.
  void otherInput();

 private:
  struct KeyTapState;

  KeyTapState& keyState() const;
  void installMonitors();
  bool installEventTap();
  void removeMonitors();
  void removeInputMonitors();
  void resetPress() override;
  void handleMonitored(const platform::TappedEvent& event, double eventTime);
  void deliver(HoldKeySignal signal, qint64 generation, double at);

  std::shared_ptr<platform::EventMonitors> monitors_;
  std::optional<platform::EventMonitors::Token> localMonitor_;
  std::optional<platform::EventMonitors::Token> globalMonitor_;
  bool wasAccessibilityTrusted_ = false;
  HoldKeyChoice key_;
  bool watchesOtherInput_ = false;
};

}  // namespace pellumar::app
