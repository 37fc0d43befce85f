/*
 * Supplies the fakes and the settings model that the first-run tests build their rigs on. A test
 * changes the fields of StubPermissions, and the settings model made here sees the change the next
 * time it asks. A chosen language runs through the callback into the identity store, the same one
 * the model is given as its defaults.
 */
#pragma once

#include <memory>

#include "pellumar/testing/InertHooks.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settings/SystemPermissions.h"

namespace pellumar::app::testing {

// Permissions the first-run tests set by hand.
class StubPermissions final : public SystemPermissions {
 public:
  // Both permissions start out allowed, so a test passes the permissions step unless it takes one
  // away.
  PermissionStatus microphone = PermissionStatus::allowed;
  bool trusted = true;
  PermissionStatus microphoneStatus() override { return microphone; }
  bool isAccessibilityTrusted() override { return trusted; }
  QString requirement = QStringLiteral("Turn on the accessibility bus.");
  QString accessibilityRequirement() override { return requirement; }
  // Requests are turned down and open nothing, so a permission changes only when the test sets its
  // field.
  bool requestAccessibility() override { return false; }
  bool openPanel(Panel) override { return false; }
};

// The system's languages, in English.
inline std::shared_ptr<PreferredLanguages> systemLanguages(QStringList languages) {
  return std::make_shared<platform::FakePreferredLanguages>(std::move(languages), QStringList{QStringLiteral("en")},
                                                            std::nullopt);
}

// A real settings model over the test's stores and permissions, every language usable; a language
// chosen is stored at once.
inline std::unique_ptr<SettingsViewModel> settingsModel(std::shared_ptr<SettingsStore> identity,
                                                        std::shared_ptr<SettingsStore> standard,
                                                        std::shared_ptr<SystemPermissions> permissions,
                                                        OverlayNotifications* overlayNotifications = nullptr) {
  SettingsViewModel::Services services;
  services.overlayNotifications = overlayNotifications;
  // Copied and not moved, because the callback below needs the same store. The other two pointers
  // have no later use here and are moved.
  services.defaults = identity;
  services.standardStore = std::move(standard);
  services.permissions = std::move(permissions);
  SettingsViewModel::Callbacks callbacks;
  callbacks.canUseLanguage = [](const LanguageProfile&) { return true; };
  // The callback shares ownership of the store, so saving still works after the caller has let go
  // of its own pointer. It reports success at once, with no engine to wait for.
  callbacks.applyLanguageProfile = [identity](const LanguageProfile& profile) {
    LanguagePreferences::save(profile, *identity);
    return Status<QString>(Done{});
  };
  pellumar::testing::setInert(callbacks.applyHoldToDictate, callbacks.applyMouseTrigger, callbacks.languageRotationChanged,
                              callbacks.applyVornBarPreference, callbacks.isDictationActive, callbacks.isSpeechEngineReady);
  SettingsViewModel::Initial initial;
  initial.currentShortcut = HotKeyConfiguration::dictationDefault();
  return std::make_unique<SettingsViewModel>(std::move(services), initial, std::move(callbacks));
}

}  // namespace pellumar::app::testing
