/*
 * Keeps hot key registrations and handlers in memory. A simulated press finds the registration for
 * the key code and modifiers and passes its identity to the handlers in the order they were
 * installed, collecting their answers. Handler and registration tokens come from one counter, so
 * they never coincide.
 */
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"

#include <algorithm>

namespace pellumar::platform {

Expected<GlobalHotKeys::Token, GlobalHotKeysError> FakeGlobalHotKeys::installHandler(Handler handler) {
  if (failHandlerInstallation) return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::handlerFailed, QStringLiteral("refused")});
  handlers_.emplace_back(++next_, std::move(handler));
  return next_;
}

void FakeGlobalHotKeys::removeHandler(Token handler) {
  std::erase_if(handlers_, [handler](const auto& entry) { return entry.first == handler; });
}

Expected<GlobalHotKeys::Token, GlobalHotKeysError> FakeGlobalHotKeys::registerHotKey(quint32 keyCode, quint32 modifiers,
                                                                                     HotKeyIdentity identity) {
  if (unavailable) return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::noDisplay, *unavailable});
  // A combination is refused if the test has marked it as taken or if it is already registered
  // here.
  if (taken_.count({keyCode, modifiers}) || isRegistered(keyCode, modifiers)) {
    return unexpected(GlobalHotKeysError{GlobalHotKeysErrorKind::combinationTaken, QStringLiteral("taken")});
  }
  registrations_.emplace(++next_, Registration{keyCode, modifiers, identity});
  return next_;
}

void FakeGlobalHotKeys::unregisterHotKey(Token registration) { registrations_.erase(registration); }

bool FakeGlobalHotKeys::isRegistered(quint32 keyCode, quint32 modifiers) const {
  return std::any_of(registrations_.begin(), registrations_.end(), [&](const auto& entry) {
    return entry.second.keyCode == keyCode && entry.second.modifiers == modifiers;
  });
}

std::vector<int> FakeGlobalHotKeys::press(quint32 keyCode, quint32 modifiers) {
  for (const auto& [token, registration] : registrations_) {
    // registerHotKey refuses duplicates, so at most one entry matches; without a match no handler
    // runs and the result is empty.
    if (registration.keyCode == keyCode && registration.modifiers == modifiers) return deliver(HotKeyPress{registration.identity});
  }
  return {};
}

std::vector<int> FakeGlobalHotKeys::deliver(const HotKeyPress& press) {
  std::vector<int> results;
  // The copy lets a handler install or remove handlers while the press is being delivered.
  const auto handlers = handlers_;
  for (const auto& [token, handler] : handlers) {
    results.push_back(handler(press));
    // The answer that ends the delivery is still the last one in the result, so a test can see
    // which handler took the event.
    if (results.back() == hotKeyEventTaken) break;
  }
  return results;
}

}  // namespace pellumar::platform
