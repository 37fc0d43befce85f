#pragma once

#include <QLocale>
#include <QUrl>
#include <optional>

#include "pellumar/testing/InertHooks.h"
#include "screens/aboutpage/AboutScreen.h"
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

// The About page's services for a window test: version 0.1.0 build 1, English (US), these
// updates and release history, and no link opened or work scheduled.
inline AboutScreen::Services aboutServices(platform::Pasteboard& pasteboard, UpdatesViewModel& updates,
                                           std::function<std::optional<QString>()> releaseHistory) {
  AboutScreen::Services about;
  about.version = QStringLiteral("0.1.0");
  about.build = QStringLiteral("1");
  about.site = QUrl(QStringLiteral("https://pellumar.app"));
  about.pasteboard = &pasteboard;
  about.report = [] { return QStringLiteral("report"); };
  about.releaseHistory = std::move(releaseHistory);
  pellumar::testing::setInert(about.openUrl, about.schedule);
  about.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  about.updates = &updates;
  return about;
}

}  // namespace pellumar::app::windowtest
