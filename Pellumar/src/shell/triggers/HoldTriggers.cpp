/*
 * Feeds three press sources, the hold key watcher, the desktop's shortcut and the mouse watcher,
 * into one HoldTriggerHandler. The handler acts back through two adapters: Controls forwards to
 * the dictation controller, and HoldState to the application state and overlay hooks. The key and
 * mouse watchers do not exist until their configure method first runs, so code that touches them
 * checks for null. Settings are written to the store first, and the configure methods read them
 * back from there.
 */
#include "shell/triggers/HoldTriggers.h"

#include "flow/trigger/HotKeyPreferences.h"

namespace pellumar::app {

// Adapter that lets the handler drive dictation without knowing the controller. It keeps
// references only, so the controller and the services must outlive it.
class HoldTriggers::Controls final : public HoldDictationControls {
 public:
  Controls(DictationController& controller, const Services& services) : controller_(controller), services_(services) {}
  bool isCaptureRunning() const override { return controller_.isCaptureRunning(); }
  bool holdStartedRecording() const override { return controller_.holdStartedRecording(); }
  void beginRecording(bool startedByHold) override { controller_.beginRecording(startedByHold); }
  void finishHoldRecordingOrDefer() override { controller_.finishHoldRecordingOrDefer(); }
  void cancelRecording(bool quietly) override { controller_.cancelRecording(quietly); }
  void warmUpEngines() override { controller_.warmUpEngines(); }
  std::optional<QString> lockedHint(HoldSource source) override { return services_.lockedHint(source); }
  void revealHUDNow() override { services_.revealHUDNow(); }

 private:
  DictationController& controller_;
  const Services& services_;
};

// Holds the one piece of state of its own, the capture flag, which HoldTriggers sets and the
// handler can query; the rest is forwarded.
class HoldTriggers::HoldState final : public HoldAppState {
 public:
  HoldState(AppState& state, const Services& services) : state_(state), services_(services) {}
  bool isBusy() const override { return state_.isBusy(); }
  bool isCapturingAnyShortcut() const override { return capturing_; }
  void setCapturing(bool capturing) { capturing_ = capturing; }
  void setListeningHint(const std::optional<QString>& hint) override { state_.setListeningHint(hint); }
  void closeNotchPeek() override { services_.closeNotchPeek(); }
  // The handler's times are on the trigger clock; the overlay counts from now.
  void setHUDRevealNotBefore(std::optional<double> at) override {
    // Turns an absolute time into a delay: a reveal at 105.5 when the clock reads 105.2 is passed
    // on as 0.3 seconds. No time stays no time.
    services_.setHUDRevealIn(at ? std::optional<double>(*at - monotonicSeconds()) : std::nullopt);
  }

 private:
  AppState& state_;
  bool capturing_ = false;
  const Services& services_;
};

// The adapters refer to the services_ member, not to the parameter, which has been moved from.
// This relies on services_ being declared before them, and on both being declared before handler_,
// which uses them.
HoldTriggers::HoldTriggers(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      controls_(std::make_unique<Controls>(services_.controller, services_)),
      holdState_(std::make_unique<HoldState>(services_.state, services_)) {
  HoldTriggerHandler::Options options;
  // The handler exists before the hold key watcher, so a request that comes before
  // configureHoldToDictate is dropped.
  options.setWatchesOtherInput = [this](bool watches) {
    if (holdKey_) holdKey_->setWatchesOtherInput(watches);
  };
  options.dictationModifiers = [this] { return services_.dictationModifiers(); };
  handler_ = std::make_unique<HoldTriggerHandler>(*controls_, *holdState_, services_.defaults, std::move(options));
  // The desktop's hold shortcut is the hold key by other means: the same handler, the same source.
  desktopHold_ = std::make_unique<DesktopHoldShortcut>();
  // The raw pointer stays valid in the connections because handler_ is not replaced after this,
  // and the destructor removes the senders first.
  auto* handler = handler_.get();
  connect(desktopHold_.get(), &DesktopHoldShortcut::pressed, this,
          [handler](double at) { handler->holdTriggerPressed(HoldSource::key, at); });
  connect(desktopHold_.get(), &DesktopHoldShortcut::released, this,
          [handler](double at) { handler->holdTriggerReleased(HoldSource::key, at); });
  connect(desktopHold_.get(), &DesktopHoldShortcut::cancelled, this,
          [handler] { handler->cancelHoldGesture(HoldSource::key); });
}

HoldTriggers::~HoldTriggers() {
  // The watchers go first, so that nothing they still deliver reaches a handler that is gone.
  mouse_.reset();
  holdKey_.reset();
  desktopHold_.reset();
}

// Saving comes first because the path without a watcher goes through configureHoldToDictate, which
// takes its values from the store. An existing watcher gets them directly.
void HoldTriggers::applyHoldToDictate(bool enabled, HoldKeyChoice key, bool suppressUntilRelease) {
  services_.defaults.setBool(HotKeyPreferences::holdToDictateEnabledKey, enabled);
  HotKeyPreferences::saveHoldKey(key, services_.defaults);
  desktopHold_->setEnabled(enabled);
  if (!holdKey_) {
    configureHoldToDictate();
    return;
  }
  holdKey_->update(enabled, key, suppressUntilRelease);
}

void HoldTriggers::applyMouseTrigger(bool enabled, MouseTrigger trigger) {
  services_.defaults.setBool(HotKeyPreferences::mouseTriggerEnabledKey, enabled);
  services_.defaults.setInteger(HotKeyPreferences::mouseTriggerButtonKey, trigger.buttonNumber);
  // Drops a mouse hold in progress before the watcher changes, so no gesture begins on one button
  // and continues under another.
  handler_->cancelHoldGesture(HoldSource::mouse);
  configureMouseTrigger();
}

void HoldTriggers::setCapturing(bool capturing) {
  // A repeated call with the same value must do nothing; otherwise a second false would reset a
  // hold that has begun since.
  if (holdState_->isCapturingAnyShortcut() == capturing) return;
  // The flag changes before the handler is called below, so the handler already sees the new state
  // if it asks.
  holdState_->setCapturing(capturing);
  // The watchers hold back while a capture runs: the mouse button then reaches the capture.
  if (holdKey_) holdKey_->setSuspended(capturing);
  if (mouse_) mouse_->setSuspended(capturing);
  // A press held when the capture began must not finish or lock anything afterwards; a dictation
  // the hold triggers started ends now, since no trigger could end it while the capture runs.
  if (capturing) {
    handler_->endForShortcutCapture();
  } else {
    handler_->resetHoldGesture();
  }
}

// The first call builds and connects the watcher; later calls update it in place. Connecting again
// on the same object would deliver each press to the handler twice.
void HoldTriggers::configureHoldToDictate() {
  // A switch that was never stored counts as off.
  const bool enabled = services_.defaults.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false);
  const HoldKeyChoice key = HotKeyPreferences::loadHoldKey(services_.defaults);
  desktopHold_->setEnabled(enabled);
  if (holdKey_) {
    holdKey_->update(enabled, key, false);
    return;
  }
  holdKey_ = std::make_unique<HoldToDictateController>(
      enabled, key, HoldToDictateController::Services{services_.taps, services_.monitors});
  // A watcher built during a capture missed the suspension in setCapturing, so it catches up here.
  if (holdState_->isCapturingAnyShortcut()) holdKey_->setSuspended(true);
  auto* handler = handler_.get();
  connect(holdKey_.get(), &TapTriggerController::pressed, this,
          [handler](double at) { handler->holdTriggerPressed(HoldSource::key, at); });
  connect(holdKey_.get(), &TapTriggerController::released, this,
          [handler](double at) { handler->holdTriggerReleased(HoldSource::key, at); });
  connect(holdKey_.get(), &TapTriggerController::cancelled, this,
          [handler] { handler->cancelHoldGesture(HoldSource::key); });
  // Only the hold key reports other input; the mouse watcher has no matching connection.
  connect(holdKey_.get(), &HoldToDictateController::otherInput, this, [handler] { handler->holdKeyOtherInput(); });
}

// Follows the same pattern as the hold key: build and connect once, then update in place. Its
// events carry HoldSource::mouse, which lets the handler tell the two triggers apart.
void HoldTriggers::configureMouseTrigger() {
  const bool enabled = services_.defaults.boolValue(HotKeyPreferences::mouseTriggerEnabledKey).value_or(false);
  const MouseTrigger trigger = HotKeyPreferences::loadMouseTrigger(services_.defaults);
  if (mouse_) {
    mouse_->update(enabled, trigger);
    return;
  }
  mouse_ = std::make_unique<MouseTriggerController>(enabled, trigger, services_.taps);
  // As with the hold key, a capture already running applies to the new watcher too.
  if (holdState_->isCapturingAnyShortcut()) mouse_->setSuspended(true);
  auto* handler = handler_.get();
  connect(mouse_.get(), &TapTriggerController::pressed, this,
          [handler](double at) { handler->holdTriggerPressed(HoldSource::mouse, at); });
  connect(mouse_.get(), &TapTriggerController::released, this,
          [handler](double at) { handler->holdTriggerReleased(HoldSource::mouse, at); });
  connect(mouse_.get(), &TapTriggerController::cancelled, this,
          [handler] { handler->cancelHoldGesture(HoldSource::mouse); });
}

}  // namespace pellumar::app
