/*
 * Serves as the event tap service when makeEventTapService finds a Wayland session: createTap
 * fails with a noDisplay error that carries the translated message built here, which the caller
 * can log or show.
 */
#include "wayland/WaylandTriggers.h"

#include <QCoreApplication>

namespace pellumar::platform::wayland {

QString triggersUnavailableMessage() {
  return QCoreApplication::translate(
      "Wayland",
      "This desktop does not let an application watch keys or take a keyboard shortcut of its own. Start a "
      "dictation with a shortcut of the desktop's own that runs pellumar toggle: Keyboard, Shortcuts "
      "shows how.");
}

namespace triggers {
class UnavailableEventTapService final : public EventTapService {
 public:
  bool isTrusted() override { return false; }
  // The mask and button are ignored and the callback is dropped without being called; the message
  // is translated again on each call.
  Expected<std::shared_ptr<EventTap>, EventTapError> createTap(quint64, std::optional<int>, TapCallback) override {
    return unexpected(EventTapError::noDisplay(triggersUnavailableMessage()));
  }
};
}  // namespace triggers

std::shared_ptr<EventTapService> makeUnavailableEventTapService() {
  return std::make_shared<triggers::UnavailableEventTapService>();
}

}  // namespace pellumar::platform::wayland
