#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "pellumar/platform/input/GlobalHotKeys.h"

namespace pellumar::platform {

// Shortcuts in memory: tests press registered combinations, mark combinations as held by another
// program and make handler installation fail.
class FakeGlobalHotKeys final : public GlobalHotKeys {
 public:
  std::optional<QString> unavailableReason() const override { return unavailable; }
  Expected<Token, GlobalHotKeysError> installHandler(Handler handler) override;
  void removeHandler(Token handler) override;
  Expected<Token, GlobalHotKeysError> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyIdentity identity) override;
  void unregisterHotKey(Token registration) override;

  // Offers a press of the combination to the handlers in turn, as the desktop would; answers the
  // results the handlers gave. Nothing happens for a combination that is not registered.
  std::vector<int> press(quint32 keyCode, quint32 modifiers);
  // Offers a press with any identity (or none) to the handlers.
  std::vector<int> deliver(const HotKeyPress& press);

  void takeByAnotherProgram(quint32 keyCode, quint32 modifiers) { taken_.insert({keyCode, modifiers}); }
  void releaseByAnotherProgram(quint32 keyCode, quint32 modifiers) { taken_.erase({keyCode, modifiers}); }
  bool failHandlerInstallation = false;
  // A desktop that gives an application no shortcuts of its own (Wayland without key grabs): the
  // reason told, and every registration refused with it.
  std::optional<QString> unavailable;

  bool isRegistered(quint32 keyCode, quint32 modifiers) const;
  std::size_t handlerCount() const { return handlers_.size(); }
  std::size_t registrationCount() const { return registrations_.size(); }

 private:
  struct Registration {
    quint32 keyCode;
    quint32 modifiers;
    HotKeyIdentity identity;
  };
  std::vector<std::pair<Token, Handler>> handlers_;
  std::map<Token, Registration> registrations_;
  std::set<std::pair<quint32, quint32>> taken_;
  Token next_ = 0;
};

}  // namespace pellumar::platform
