#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "flow/state/AppState.h"
#include "flow/dictation/controller/DictationController.h"
#include "flow/trigger/DesktopHoldShortcut.h"
#include "flow/trigger/HoldToDictateController.h"
#include "flow/trigger/HoldTriggerHandler.h"
#include "flow/trigger/MouseTriggerController.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/trigger/HotKeyModifiers.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

// The hold key and the mouse button as dictation triggers: their watchers, as the stored trigger
// settings ask for them, feed the one hold handler that drives the dictation controller. Main thread.
class HoldTriggers final : public QObject {
 public:
  struct Services {
    AppState& state;
    DictationController& controller;
    // The process's standard store, which holds the trigger settings whatever the identity.
    SettingsStore& defaults;
    std::shared_ptr<platform::EventTapService> taps;
    std::shared_ptr<platform::EventMonitors> monitors;
    RequiredHook<HotKeyModifiers()> dictationModifiers{"HoldTriggers::Services.dictationModifiers"};
    // The overlay: not before this many seconds from now while the hold starts (nothing: no
    // wait), and at once when the hold locks into hands-free.
    RequiredHook<void(std::optional<double> seconds)> setHUDRevealIn{"HoldTriggers::Services.setHUDRevealIn"};
    RequiredHook<void()> revealHUDNow{"HoldTriggers::Services.revealHUDNow"};
    // The hint under the listening display while a hold is locked.
    RequiredHook<std::optional<QString>(HoldSource)> lockedHint{"HoldTriggers::Services.lockedHint"};
    // A hold that starts a dictation closes the peek at the last dictation.
    RequiredHook<void()> closeNotchPeek{"HoldTriggers::Services.closeNotchPeek"};
  };

  explicit HoldTriggers(Services services, QObject* parent = nullptr);
  ~HoldTriggers() override;

  // The launch steps: each watcher starts with the stored settings.
  void configureHoldToDictate();
  void configureMouseTrigger();

  // A new hold key or mouse button from the settings: saved, then the watcher rebuilt.
  // `suppressUntilRelease` keeps the key being captured from starting a dictation as it goes up.
  void applyHoldToDictate(bool enabled, HoldKeyChoice key, bool suppressUntilRelease);
  void applyMouseTrigger(bool enabled, MouseTrigger trigger);
  // While the settings capture a trigger, presses of the hold key and the mouse button do nothing.
  void setCapturing(bool capturing);

  HoldTriggerHandler* handler() { return handler_.get(); }
  // The hold key as the desktop's own shortcut (Wayland's GlobalShortcuts portal): its signals go
  // here, and it is on while hold to dictate is.
  DesktopHoldShortcut& desktopHoldShortcut() { return *desktopHold_; }

 private:
  class Controls;
  class HoldState;

  Services services_;
  std::unique_ptr<Controls> controls_;
  std::unique_ptr<HoldState> holdState_;
  std::unique_ptr<HoldTriggerHandler> handler_;
  std::unique_ptr<HoldToDictateController> holdKey_;
  std::unique_ptr<DesktopHoldShortcut> desktopHold_;
  std::unique_ptr<MouseTriggerController> mouse_;
};

}  // namespace pellumar::app
