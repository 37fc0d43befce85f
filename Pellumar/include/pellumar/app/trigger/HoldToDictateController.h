#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/app/trigger/TriggerClock.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// Watches the chosen hold key system-wide and says when it goes down, goes up, when other input
// arrives while that matters, and when track of the key was lost. It prefers an event tap on the
// event-tap thread; where none can be made it falls back to the application's own monitors, and
// a one-second recovery tick repairs a tap that stopped and switches between the two paths.
// Everything but the tap callback runs on the main thread.
class HoldToDictateController final : public QObject {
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

  bool isSuspended() const { return isSuspended_; }
  void setSuspended(bool suspended);
  bool watchesOtherInput() const { return watchesOtherInput_; }
  void setWatchesOtherInput(bool watches);

  bool isEnabled() const { return isEnabled_; }
  HoldKeyChoice key() const { return key_; }
  bool hasEventTap() const { return eventTap_ != nullptr; }
  bool hasMonitors() const { return localMonitor_.has_value() || globalMonitor_.has_value(); }

  std::function<void(double)> onPress;
  std::function<void(double)> onRelease;
  std::function<void()> onCancel;
  std::function<void()> onOtherInput;

  static constexpr int recoveryIntervalMs = 1000;
  // The recovery tick, as the timer runs it.
  void recoveryTick();

 private:
  struct TapState;
  struct Anchor;

  void installMonitors();
  bool installEventTap();
  void removeMonitors();
  void removeAppKitMonitors();
  void resetPress();
  void handleMonitored(const platform::TappedEvent& event, double eventTime);
  void deliver(HoldKeySignal signal, qint64 generation, double at);

  Services services_;
  std::optional<platform::EventMonitors::Token> localMonitor_;
  std::optional<platform::EventMonitors::Token> globalMonitor_;
  std::shared_ptr<platform::EventTap> eventTap_;
  QTimer recoveryTimer_;
  bool wasAccessibilityTrusted_ = false;
  std::shared_ptr<TapState> tapState_;
  std::shared_ptr<Anchor> anchor_;
  bool isSuspended_ = false;
  bool isEnabled_;
  HoldKeyChoice key_;
  bool watchesOtherInput_ = false;
};

}  // namespace pellumar::app
