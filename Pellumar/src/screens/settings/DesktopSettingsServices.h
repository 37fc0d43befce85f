#pragma once

#include <memory>

#include "screens/settings/SettingsViewModel.h"

namespace pellumar::platform {
class EventTapService;
}

namespace pellumar::app {

// The settings model's services on this desktop: a sound-server connection of its own for the
// microphone list and its change events, the permission answers, the autostart entry and a fresh
// recorder for each microphone check. The stores are the application's and are set by it.
SettingsViewModel::Services desktopSettingsServices(std::shared_ptr<platform::EventTapService> eventTaps);

}  // namespace pellumar::app
