#include "pellumar/app/trigger/HoldToDictateController.h"

#include <QLoggingCategory>
#include <QPointer>
#include <mutex>

#include "trigger/TriggerEventTypes.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/trigger/HoldKeyEventState.h"
#include "pellumar/platform/input/EventTapThread.h"

PELLUMAR_LOG_CATEGORY(holdKeyLog, "HoldToDictate")

namespace pellumar::app {

using platform::TappedEvent;
using platform::TappedEventType;

// What lets queued deliveries find the controller: they hold it weakly and do nothing once the
// controller is gone. Created and destroyed on the main thread, locked only there.
struct HoldToDictateController::Anchor {
  HoldToDictateController* controller;
};

// The state shared by the main thread and the event-tap thread, under its own lock.
struct HoldToDictateController::TapState {
  std::mutex lock;
  HoldKeyEventState eventState;
  bool isEnabled = false;
  bool isSuspended = false;
  HoldKeyChoice key = HoldKeyChoice::function;
  bool watchesOtherInput = false;
  qint64 generation = 0;
  std::shared_ptr<platform::EventTap> tap;
  std::weak_ptr<Anchor> controller;
  std::shared_ptr<platform::EventTapService> taps;
  TriggerClock clock;

  // On the event-tap thread.
  void handleTapped(const TappedEvent& event) {
    if (event.type == TappedEventType::tapDisabled) {
      std::shared_ptr<platform::EventTap> disabledTap;
      {
        std::lock_guard guard(lock);
        ++generation;
        eventState.cancelPress();
        disabledTap = tap;
      }
      if (disabledTap && taps->isTrusted()) disabledTap->setEnabled(true);
      onMainThread([weak = controller] {
        if (const auto anchor = weak.lock(); anchor && anchor->controller->onCancel) anchor->controller->onCancel();
      });
      return;
    }
    const auto type = holdKeyEventType(event.type);
    if (!type) return;
    // What this application posts itself (typed text) is never the user's input; modifier
    // changes are not filtered.
    if (*type != HoldKeyEventType::flagsChanged && event.postedByThisProcess) return;
    classify(*type, event.type == TappedEventType::keyDown || event.type == TappedEventType::keyUp ||
                            event.type == TappedEventType::flagsChanged
                        ? event.keyCode
                        : 0,
             event.flags, event.isRepeat, clock());
  }

  // Decides under the lock and hands a signal to the main thread with its generation.
  void classify(HoldKeyEventType type, quint32 keyCode, quint64 flags, bool isRepeat, double at) {
    std::optional<HoldKeySignal> signal;
    qint64 signalGeneration = 0;
    {
      std::lock_guard guard(lock);
      if (!isEnabled) return;
      signal = eventState.signal(key, type, keyCode, flags, isRepeat, isSuspended, watchesOtherInput);
      signalGeneration = generation;
    }
    if (!signal) return;
    onMainThread([weak = controller, signal = *signal, signalGeneration, at] {
      if (const auto anchor = weak.lock()) anchor->controller->deliver(signal, signalGeneration, at);
    });
  }
};

HoldToDictateController::HoldToDictateController(bool isEnabled, HoldKeyChoice key, Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), isEnabled_(isEnabled), key_(key) {
  anchor_ = std::make_shared<Anchor>(Anchor{this});
  wasAccessibilityTrusted_ = services_.taps->isTrusted();
  tapState_ = std::make_shared<TapState>();
  tapState_->isEnabled = isEnabled;
  tapState_->key = key;
  tapState_->controller = anchor_;
  tapState_->taps = services_.taps;
  tapState_->clock = services_.clock;
  installMonitors();
  recoveryTimer_.setInterval(recoveryIntervalMs);
  recoveryTimer_.setTimerType(Qt::CoarseTimer);
  connect(&recoveryTimer_, &QTimer::timeout, this, &HoldToDictateController::recoveryTick);
  recoveryTimer_.start();
}

HoldToDictateController::~HoldToDictateController() {
  // Deliveries already queued for the main thread find nobody from here on.
  anchor_.reset();
  recoveryTimer_.stop();
  if (eventTap_) eventTap_->invalidate();
  // The tap thread may be running the callback right now, and lets go of it there. Wait for both,
  // so that nothing of this controller runs on that thread, or is still queued there, once it is
  // gone: work left behind could otherwise run while the application itself is being torn down.
  platform::EventTapThread::shared().performAndWait([] {});
  removeAppKitMonitors();
}

void HoldToDictateController::update(bool isEnabled, HoldKeyChoice key, bool suppressUntilRelease) {
  resetPress();
  {
    std::lock_guard guard(tapState_->lock);
    ++tapState_->generation;
    tapState_->eventState.reset(suppressUntilRelease);
    tapState_->isEnabled = isEnabled;
    tapState_->key = key;
  }
  isEnabled_ = isEnabled;
  key_ = key;
  wasAccessibilityTrusted_ = services_.taps->isTrusted();
  removeMonitors();
  installMonitors();
}

void HoldToDictateController::setSuspended(bool suspended) {
  if (suspended == isSuspended_) return;
  isSuspended_ = suspended;
  {
    std::lock_guard guard(tapState_->lock);
    tapState_->isSuspended = suspended;
  }
  resetPress();
}

void HoldToDictateController::setWatchesOtherInput(bool watches) {
  watchesOtherInput_ = watches;
  std::lock_guard guard(tapState_->lock);
  tapState_->watchesOtherInput = watches;
}

void HoldToDictateController::installMonitors() {
  if (!isEnabled_) return;
  if (wasAccessibilityTrusted_ && installEventTap()) return;
  QPointer<HoldToDictateController> self(this);
  auto handler = [self](const TappedEvent& event, double eventTime) {
    if (self) self->handleMonitored(event, eventTime);
  };
  localMonitor_ = services_.monitors->addLocalMonitor(platform::EventMasks::holdKey, handler);
  globalMonitor_ = services_.monitors->addGlobalMonitor(platform::EventMasks::holdKey, handler);
}

bool HoldToDictateController::installEventTap() {
  auto state = tapState_;
  auto tap = services_.taps->createTap(platform::EventMasks::holdKey, std::nullopt, [state](const TappedEvent& event) {
    state->handleTapped(event);
    return platform::TapVerdict::pass;  // the hold-key tap only watches
  });
  if (!tap) {
    qCWarning(holdKeyLog, "No event tap for the hold key: %s", qPrintable(tap.error().message));
    return false;
  }
  eventTap_ = *tap;
  {
    std::lock_guard guard(tapState_->lock);
    tapState_->tap = eventTap_;
  }
  eventTap_->setEnabled(true);
  return true;
}

void HoldToDictateController::removeMonitors() {
  if (eventTap_) {
    eventTap_->invalidate();
    eventTap_.reset();
  }
  {
    std::lock_guard guard(tapState_->lock);
    tapState_->tap.reset();
  }
  removeAppKitMonitors();
}

void HoldToDictateController::removeAppKitMonitors() {
  if (localMonitor_) services_.monitors->removeMonitor(*localMonitor_);
  if (globalMonitor_) services_.monitors->removeMonitor(*globalMonitor_);
  localMonitor_.reset();
  globalMonitor_.reset();
}

void HoldToDictateController::resetPress() {
  {
    std::lock_guard guard(tapState_->lock);
    ++tapState_->generation;
    tapState_->eventState.cancelPress();
  }
  if (onCancel) onCancel();
}

void HoldToDictateController::handleMonitored(const TappedEvent& event, double eventTime) {
  const auto type = holdKeyEventType(event.type);
  if (!type) return;
  const bool keyEvent = *type != HoldKeyEventType::mouseDown;
  // The monitors can't tell our own events apart, so they are not filtered.
  tapState_->classify(*type, keyEvent ? event.keyCode : 0, event.flags,
                      event.type == TappedEventType::keyDown && event.isRepeat, eventTime);
}

void HoldToDictateController::deliver(HoldKeySignal signal, qint64 generation, double at) {
  {
    std::lock_guard guard(tapState_->lock);
    if (generation != tapState_->generation || !tapState_->isEnabled || tapState_->isSuspended) return;
  }
  switch (signal) {
    case HoldKeySignal::press:
      if (onPress) onPress(at);
      break;
    case HoldKeySignal::release:
      if (onRelease) onRelease(at);
      break;
    case HoldKeySignal::otherInput:
      if (onOtherInput) onOtherInput();
      break;
  }
}

void HoldToDictateController::recoveryTick() {
  if (!isEnabled_) return;
  const bool trusted = services_.taps->isTrusted();
  if (trusted != wasAccessibilityTrusted_) {
    wasAccessibilityTrusted_ = trusted;
    resetPress();
    removeMonitors();
    installMonitors();
    return;
  }
  if (eventTap_) {
    if (!eventTap_->isEnabled()) {
      resetPress();
      eventTap_->setEnabled(true);
    }
    return;
  }
  if (trusted && installEventTap()) removeAppKitMonitors();
}

}  // namespace pellumar::app
