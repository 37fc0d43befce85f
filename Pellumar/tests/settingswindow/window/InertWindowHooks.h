#pragma once

#include "pellumar/testing/InertHooks.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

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

// The shortcuts' delegate for a page that only shows them: every shortcut is taken, access is
// granted, and nothing is scheduled, captured or asked for.
inline ShortcutSettingsModel::Delegate inertShortcutsDelegate() {
  ShortcutSettingsModel::Delegate delegate;
  delegate.applyShortcut = [](ShortcutKind, const HotKeyConfiguration&) -> Status<HotKeyError> { return Done{}; };
  delegate.isAccessibilityAllowed = [] { return true; };
  delegate.schedule = [](int, std::function<void()>) {};
  pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.shortcutCaptureChanged,
                              delegate.requestAccessibilityAccess);
  return delegate;
}

}  // namespace pellumar::app::windowtest
