/*
 * Event taps and monitors that a test feeds by hand. The service keeps the taps it creates, so a
 * test can fetch the newest one still valid and send events into its callback. Monitors are chosen
 * by event mask and by whether the event goes to this application.
 */
#include "pellumar/testing/fakes/FakeEventTapService.h"

#include <algorithm>

namespace pellumar::platform {

TapVerdict FakeEventTap::send(const TappedEvent& event) {
  if (!enabled_ || !callback_ || !(mask & eventMaskBit(event.type))) return TapVerdict::pass;
  return callback_(event);
}

void FakeEventTap::die() {
  // The tap is off before the callback hears of it, and the notice bypasses send, whose enabled
  // and mask checks would stop it.
  enabled_ = false;
  if (!callback_) return;
  TappedEvent disabled;
  disabled.type = TappedEventType::tapDisabled;
  callback_(disabled);
}

Expected<std::shared_ptr<EventTap>, EventTapError> FakeEventTapService::createTap(quint64 mask,
                                                                                 std::optional<int> consumableButton,
                                                                                 TapCallback callback) {
  if (failCreation) return unexpected(EventTapError::noDisplay(QStringLiteral("no tap")));
  auto tap = std::make_shared<FakeEventTap>(mask, consumableButton, std::move(callback));
  taps.push_back(tap);
  return std::shared_ptr<EventTap>(tap);
}

std::shared_ptr<FakeEventTap> FakeEventTapService::liveTap() const {
  for (auto it = taps.rbegin(); it != taps.rend(); ++it) {
    if (!(*it)->invalidated) return *it;
  }
  return nullptr;
}

EventMonitors::Token FakeEventMonitors::addLocalMonitor(quint64 mask, Handler handler) {
  // Local and global monitors share one counter, so a token alone is enough for removeMonitor.
  monitors_.push_back(Monitor{++next_, mask, true, std::move(handler)});
  return next_;
}

EventMonitors::Token FakeEventMonitors::addGlobalMonitor(quint64 mask, Handler handler) {
  monitors_.push_back(Monitor{++next_, mask, false, std::move(handler)});
  return next_;
}

void FakeEventMonitors::removeMonitor(Token monitor) {
  std::erase_if(monitors_, [monitor](const Monitor& m) { return m.token == monitor; });
}

void FakeEventMonitors::send(const TappedEvent& event, double eventTime, bool toThisApplication) {
  // Iterating over a copy lets a handler add or remove monitors; one removed during the loop still
  // gets this event.
  const auto monitors = monitors_;
  for (const auto& monitor : monitors) {
    if (monitor.local == toThisApplication && (monitor.mask & eventMaskBit(event.type))) monitor.handler(event, eventTime);
  }
}

}  // namespace pellumar::platform
