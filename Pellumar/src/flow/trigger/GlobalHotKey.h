#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/platform/input/GlobalHotKeys.h"

namespace pellumar::app {

// Why a shortcut can't be used. The user sees the shortcut's display text in the message.
struct HotKeyError {
  enum class Kind { registrationFailed };
  Kind kind = Kind::registrationFailed;
  QString shortcutDisplayName;

  QString description() const;
  static HotKeyError registrationFailed(const QString& displayName) { return {Kind::registrationFailed, displayName}; }
  friend bool operator==(const HotKeyError&, const HotKeyError&) = default;
};

// One system-wide shortcut: a registration with the shortcut service plus a handler that takes
// the presses of exactly this registration and runs the action on the main thread. Suspending it
// gives the combination back to other applications. Create, use and release it on the main thread.
class GlobalHotKey final : public std::enable_shared_from_this<GlobalHotKey> {
 public:
  static constexpr quint32 signature = platform::fourCharCode("PLMR");

  static Expected<std::shared_ptr<GlobalHotKey>, HotKeyError> make(std::shared_ptr<platform::GlobalHotKeys> service,
                                                                   const HotKeyConfiguration& configuration,
                                                                   std::function<void()> action);
  ~GlobalHotKey();
  GlobalHotKey(const GlobalHotKey&) = delete;
  GlobalHotKey& operator=(const GlobalHotKey&) = delete;

  // Suspending never fails; resuming fails when the combination can't be registered again, and
  // leaves the shortcut suspended.
  Status<HotKeyError> setSuspended(bool suspended);

  const HotKeyConfiguration& configuration() const { return configuration_; }
  platform::HotKeyIdentity hotKeyID() const { return hotKeyID_; }
  bool isSuspended() const { return isSuspended_; }
  bool isRegistered() const { return hotKeyReference_.has_value(); }
  qint64 generation() const { return generation_; }

  // The registration's modifier mask for a shortcut's modifiers.
  static quint32 modifierMask(HotKeyModifiers modifiers);

 private:
  GlobalHotKey(std::shared_ptr<platform::GlobalHotKeys> service, const HotKeyConfiguration& configuration,
               std::function<void()> action);
  Status<HotKeyError> registerKey();
  int handlePress(const platform::HotKeyPress& press);
  static quint32 takeIdentifier();

  std::shared_ptr<platform::GlobalHotKeys> service_;
  std::optional<platform::GlobalHotKeys::Token> hotKeyReference_;
  std::optional<platform::GlobalHotKeys::Token> eventHandlerReference_;
  std::function<void()> action_;
  platform::HotKeyIdentity hotKeyID_;
  HotKeyConfiguration configuration_;
  bool isSuspended_ = false;
  qint64 generation_ = 0;
};

}  // namespace pellumar::app
