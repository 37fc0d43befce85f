#pragma once

#include <QString>
#include <memory>

#include "pellumar/platform/input/EventTap.h"

// What a Wayland session answers for the triggers that watch the keyboard and the mouse: no
// client sees keys or buttons meant for another window, and none may take a key combination of
// its own. Xwayland's display would only see the X11 windows, so it is never used for them.
namespace pellumar::platform::wayland {

// Why, in words for the user, with the way that does work.
QString triggersUnavailableMessage();
// A service that is never trusted and makes no tap, with that reason.
std::shared_ptr<EventTapService> makeUnavailableEventTapService();

}  // namespace pellumar::platform::wayland
