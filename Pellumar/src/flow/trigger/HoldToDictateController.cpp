/*
 * Turns raw input events into press, release, other-input and cancelled signals for one hold key.
 * Events come either through an event tap on its own thread or through monitors on the main
 * thread; both paths end in KeyTapState::classify, which decides under the lock and passes the
 * result to deliver on the main thread. Each signal carries the generation it was decided in, and
 * a reset raises the generation so that signals still on their way are dropped. recoveryTick moves
 * between the two paths as trust or the tap changes.
 */
#include "flow/trigger/HoldToDictateController.h"

#include <QLoggingCategory>
#include <QPointer>
#include <mutex>

#include "flow/trigger/TriggerEventTypes.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/trigger/HoldKeyEventState.h"

PELLUMAR_LOG_CATEGORY(holdKeyLog, "HoldToDictate")

namespace pellumar::app {

using platform::TappedEvent;
using platform::TappedEventType;

// State shared by the tap thread and the main thread. The fields here are read and changed under
// the inherited lock once the watch is installed.
struct HoldToDictateController::KeyTapState final : TapState {
  HoldKeyEventState eventState;
  HoldKeyChoice key = HoldKeyChoices::defaultChoice;
  bool watchesOtherInput = false;

  // On the event-tap thread.
  void handleTapped(const TappedEvent& event) {
    if (event.type == TappedEventType::tapDisabled) {
      // Events may have been missed while the tap was off, so a held press can't be relied on: it
      // is cancelled and signals already queued become outdated.
      reenableDisabledTap([this] {
        ++generation;
        eventState.cancelPress();
      });
      toController([](TapTriggerController& controller) { emit controller.cancelled(); });
      return;
    }
    const auto type = holdKeyEventType(event.type);
    if (!type) return;
    // What this application posts itself is never the user's input: typed text, and the modifier
    // keys of a paste, which this desktop reports as modifier changes of their own.
    if (event.postedByThisProcess) return;
    // Mouse events have no key, so their code is passed as 0.
    classify(*type, event.type == TappedEventType::keyDown || event.type == TappedEventType::keyUp ||
                            event.type == TappedEventType::flagsChanged
                        ? event.keyCode
                        : 0,
             event.flags, event.isRepeat, clock());
  }

  // Decides under the lock and hands a signal to the main thread with its generation.
  void classify(HoldKeyEventType type, quint32 keyCode, quint64 flags, bool isRepeat, double at) {
    // Declared outside the locked block so that the hand-over to the main thread happens after the
    // lock is released.
    std::optional<HoldKeySignal> signal;
    qint64 signalGeneration = 0;
    {
      std::lock_guard guard(lock);
      if (!isEnabled) return;
      signal = eventState.signal(key, type, keyCode, flags, isRepeat, isSuspended, watchesOtherInput);
      // Read under the same lock as the decision; read later, a reset in between could label an
      // old signal with the new generation.
      signalGeneration = generation;
    }
    if (!signal) return;
    toController([signal = *signal, signalGeneration, at](TapTriggerController& controller) {
      static_cast<HoldToDictateController&>(controller).deliver(signal, signalGeneration, at);
    });
  }
};

HoldToDictateController::HoldToDictateController(bool isEnabled, HoldKeyChoice key, Services services, QObject* parent)
    : TapTriggerController(isEnabled, std::make_shared<KeyTapState>(), std::move(services.taps), std::move(services.clock),
                           parent),
      monitors_(std::move(services.monitors)),
      key_(key) {
  // Must come before installMonitors, which uses it to choose between tap and monitors.
  wasAccessibilityTrusted_ = taps_->isTrusted();
  keyState().key = key;
  installMonitors();
}

HoldToDictateController::~HoldToDictateController() { removeInputMonitors(); }

HoldToDictateController::KeyTapState& HoldToDictateController::keyState() const {
  // The cast holds because the constructor hands the base class a KeyTapState.
  return static_cast<KeyTapState&>(*state_);
}

void HoldToDictateController::update(bool isEnabled, HoldKeyChoice key, bool suppressUntilRelease) {
  // Announces the end of the old press before the key changes. Together with the increment below
  // the generation rises by two, for example from 7 to 9.
  resetPress();
  {
    auto& state = keyState();
    std::lock_guard guard(state.lock);
    ++state.generation;
    state.eventState.reset(suppressUntilRelease);
    state.key = key;
  }
  setEnabledState(isEnabled);
  key_ = key;
  wasAccessibilityTrusted_ = taps_->isTrusted();
  // The old watch goes first; otherwise two sources could report the same key.
  removeMonitors();
  installMonitors();
}

void HoldToDictateController::setWatchesOtherInput(bool watches) {
  // This copy serves the main thread's getter without a lock; the one in the state is what
  // classify reads.
  watchesOtherInput_ = watches;
  auto& state = keyState();
  std::lock_guard guard(state.lock);
  state.watchesOtherInput = watches;
}

void HoldToDictateController::installMonitors() {
  if (!isEnabled()) return;
  // The monitors are the fall-back both without trust and when the tap can't be made.
  if (wasAccessibilityTrusted_ && installEventTap()) return;
  QPointer<HoldToDictateController> self(this);
  auto handler = [self](const TappedEvent& event, double eventTime) {
    if (self) self->handleMonitored(event, eventTime);
  };
  localMonitor_ = monitors_->addLocalMonitor(platform::EventMasks::holdKey, handler);
  globalMonitor_ = monitors_->addGlobalMonitor(platform::EventMasks::holdKey, handler);
}

bool HoldToDictateController::installEventTap() {
  // The callback owns the state, not the controller, so a late event on the tap thread still finds
  // valid memory.
  auto state = std::static_pointer_cast<KeyTapState>(state_);
  const auto installed = installTap(platform::EventMasks::holdKey, std::nullopt, [state](const TappedEvent& event) {
    state->handleTapped(event);
    return platform::TapVerdict::pass;  // the hold-key tap only watches
  });
  if (!installed) {
    qCWarning(holdKeyLog, "No event tap for the hold key: %s", qPrintable(installed.error().message));
    return false;
  }
  return true;
}

void HoldToDictateController::removeMonitors() {
  removeTap();
  removeInputMonitors();
}

void HoldToDictateController::removeInputMonitors() {
  if (localMonitor_) monitors_->removeMonitor(*localMonitor_);
  if (globalMonitor_) monitors_->removeMonitor(*globalMonitor_);
  // Emptied so that a second call, such as the destructor's after a rebuild, does not remove a
  // token twice.
  localMonitor_.reset();
  globalMonitor_.reset();
}

void HoldToDictateController::resetPress() {
  {
    auto& state = keyState();
    std::lock_guard guard(state.lock);
    ++state.generation;
    state.eventState.cancelPress();
  }
  // Emitted after the lock is released, because a slot may call setWatchesOtherInput, which takes
  // the same lock. It is sent even when no key was down.
  emit cancelled();
}

void HoldToDictateController::handleMonitored(const TappedEvent& event, double eventTime) {
  const auto type = holdKeyEventType(event.type);
  if (!type) return;
  // A mouse press goes in with key code 0, as on the tap path. The time is the monitor's own, not
  // a new clock reading.
  const bool keyEvent = *type != HoldKeyEventType::mouseDown;
  // The monitors can't tell our own events apart, so they are not filtered.
  keyState().classify(*type, keyEvent ? event.keyCode : 0, event.flags,
                      event.type == TappedEventType::keyDown && event.isRepeat, eventTime);
}

void HoldToDictateController::deliver(HoldKeySignal signal, qint64 generation, double at) {
  // A signal decided in generation 7 is dropped here if a reset has since raised it to 8.
  if (!isCurrent(generation)) return;
  switch (signal) {
    case HoldKeySignal::press:
      emit pressed(at);
      break;
    case HoldKeySignal::release:
      emit released(at);
      break;
    case HoldKeySignal::otherInput:
      emit otherInput();
      break;
  }
}

void HoldToDictateController::recoveryTick() {
  if (!isEnabled()) return;
  const bool trusted = taps_->isTrusted();
  if (trusted != wasAccessibilityTrusted_) {
    wasAccessibilityTrusted_ = trusted;
    // The press is given up before the path changes, since its release might fall into the gap
    // between the two.
    resetPress();
    removeMonitors();
    installMonitors();
    return;
  }
  if (eventTap_) {
    if (!eventTap_->isEnabled()) {
      // The release may have gone by while the tap was off, so the press is cancelled before
      // events flow again.
      resetPress();
      eventTap_->setEnabled(true);
    }
    return;
  }
  // The monitors are removed only once the tap is in place, so a failed attempt leaves the key
  // watched.
  if (trusted && installEventTap()) removeInputMonitors();
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_HoldToDictateController.cpp"
