/*
 * Turns one key combination into an action run on the main thread. make builds the object,
 * installs a press handler and then registers the combination; setSuspended later gives the
 * registration back or takes it again, while the handler stays installed. A press reaches
 * handlePress, which compares its identity with this object's own and queues the action.
 * generation_ ties the two paths together: setSuspended raises it, so a press queued before that
 * call can be recognised and dropped.
 */
#include "flow/trigger/GlobalHotKey.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <limits>
#include <mutex>

#include "flow/trigger/TriggerEventTypes.h"
#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(globalHotKeyLog, "GlobalHotKeys")

namespace pellumar::app {

QString HotKeyError::description() const {
  return QCoreApplication::translate("GlobalHotKey", "%1 is unavailable. Choose another shortcut.").arg(shortcutDisplayName);
}

quint32 GlobalHotKey::modifierMask(HotKeyModifiers modifiers) {
  // Each mask is added at most once, so the sum equals a bitwise or as long as the masks share no
  // bits.
  quint32 mask = 0;
  if (modifiers.contains(HotKeyModifiers::command())) mask += platform::HotKeyMasks::command;
  if (modifiers.contains(HotKeyModifiers::shift())) mask += platform::HotKeyMasks::shift;
  if (modifiers.contains(HotKeyModifiers::option())) mask += platform::HotKeyMasks::option;
  if (modifiers.contains(HotKeyModifiers::control())) mask += platform::HotKeyMasks::control;
  return mask;
}

quint32 GlobalHotKey::takeIdentifier() {
  // Both statics are shared by all instances, so two shortcuts created one after the other get
  // different identities even for the same combination.
  static std::mutex identifierLock;
  static quint32 nextIdentifier = 1;
  std::lock_guard lock(identifierLock);
  const quint32 taken = nextIdentifier;
  // 0 is never handed out: after the largest value the counter starts again at 1.
  nextIdentifier = taken == std::numeric_limits<quint32>::max() ? 1 : taken + 1;
  return taken;
}

GlobalHotKey::GlobalHotKey(std::shared_ptr<platform::GlobalHotKeys> service, const HotKeyConfiguration& configuration,
                           std::function<void()> action)
    : service_(std::move(service)),
      action_(std::move(action)),
      hotKeyID_{signature, takeIdentifier()},
      configuration_(configuration) {}

Expected<std::shared_ptr<GlobalHotKey>, HotKeyError> GlobalHotKey::make(std::shared_ptr<platform::GlobalHotKeys> service,
                                                                        const HotKeyConfiguration& configuration,
                                                                        std::function<void()> action) {
  std::shared_ptr<GlobalHotKey> hotKey(new GlobalHotKey(std::move(service), configuration, std::move(action)));
  const auto failure = HotKeyError::registrationFailed(configuration.displayName());
  if (!configuration.isValid()) return unexpected(failure);
  // The handler holds the object weakly: installing it must not keep the shortcut alive.
  std::weak_ptr<GlobalHotKey> weak = hotKey;
  // The handler goes in before the key is registered, so a press that follows the registration at
  // once already finds it.
  auto handler = hotKey->service_->installHandler([weak](const platform::HotKeyPress& press) {
    const auto self = weak.lock();
    if (!self) return platform::hotKeyEventNotHandled;
    return self->handlePress(press);
  });
  if (!handler) {
    qCWarning(globalHotKeyLog, "No handler for %s: %s", qPrintable(configuration.displayName()), qPrintable(handler.error().message));
    return unexpected(failure);
  }
  hotKey->eventHandlerReference_ = *handler;
  if (auto registered = hotKey->registerKey(); !registered) {
    hotKey->service_->removeHandler(*hotKey->eventHandlerReference_);
    // Cleared after the removal, because the destructor runs on return and would otherwise remove
    // the same token again.
    hotKey->eventHandlerReference_.reset();
    return unexpected(registered.error());
  }
  return hotKey;
}

GlobalHotKey::~GlobalHotKey() {
  if (hotKeyReference_) service_->unregisterHotKey(*hotKeyReference_);
  if (eventHandlerReference_) service_->removeHandler(*eventHandlerReference_);
}

Status<HotKeyError> GlobalHotKey::registerKey() {
  // Already registered counts as success; a second registration would overwrite the token of the
  // first.
  if (hotKeyReference_) return Done{};
  auto registration = service_->registerHotKey(configuration_.keyCode, modifierMask(configuration_.modifiers), hotKeyID_);
  if (!registration) {
    hotKeyReference_.reset();
    qCWarning(globalHotKeyLog, "%s can't be registered: %s", qPrintable(configuration_.displayName()),
              qPrintable(registration.error().message));
    return unexpected(HotKeyError::registrationFailed(configuration_.displayName()));
  }
  hotKeyReference_ = *registration;
  return Done{};
}

int GlobalHotKey::handlePress(const platform::HotKeyPress& press) {
  // A press of another shortcut is answered as not handled, since several of these objects can
  // have handlers on the same service.
  if (!press.identity || *press.identity != hotKeyID_) return platform::hotKeyEventNotHandled;
  const qint64 noted = generation_;
  // The queued step keeps the object alive until it has run; a suspension or resumption in
  // between drops the press.
  auto self = shared_from_this();
  onMainThread([self, noted] {
    if (!self->isSuspended_ && self->generation_ == noted && self->hotKeyReference_ && self->action_) self->action_();
  });
  return platform::hotKeyEventTaken;
}

Status<HotKeyError> GlobalHotKey::setSuspended(bool suspended) {
  // Raised even when the state does not change. A press noted at generation 3, followed by a
  // suspension and a resumption, finds 5 and is dropped although the shortcut is active again.
  ++generation_;
  if (suspended) {
    isSuspended_ = true;
    if (hotKeyReference_) {
      service_->unregisterHotKey(*hotKeyReference_);
      hotKeyReference_.reset();
    }
    return Done{};
  }
  if (hotKeyReference_) {
    isSuspended_ = false;
    return Done{};
  }
  // The flag is cleared below only after the registration succeeded, so a failed resumption can be
  // tried again with another call.
  if (auto registered = registerKey(); !registered) return registered;
  isSuspended_ = false;
  return Done{};
}

}  // namespace pellumar::app
