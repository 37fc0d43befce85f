#pragma once

#include "pellumar/testing/InertHooks.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::windowtest {

// The window's hooks for a test of a page that exercises none of them: no permission watch, no
// capture or first-run test to end, no data page to reload.
inline SettingsWindowController::Hooks inertWindowHooks() {
  SettingsWindowController::Hooks hooks;
  pellumar::testing::setInert(hooks.beginWatchingPermissions, hooks.endWatchingPermissions, hooks.cancelShortcutCapture,
                              hooks.hideOnboardingTest, hooks.refreshHistory, hooks.refreshInsights,
                              hooks.refreshVoiceProfile);
  return hooks;
}

}  // namespace pellumar::app::windowtest
