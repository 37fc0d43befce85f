#include <QPointer>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

namespace {
SettingsViewModel::Initial currentShortcuts(const ShortcutWiring& shortcuts, bool showsAtAllTimes) {
  return {shortcuts.configuration(ShortcutKind::dictation), shortcuts.configuration(ShortcutKind::pasteLast),
          shortcuts.configuration(ShortcutKind::editSelection), shortcuts.configuration(ShortcutKind::nextLanguage),
          showsAtAllTimes};
}
}  // namespace

// The settings model's callbacks reach the live parts of the application; with the application
// gone they answer as a refusal and change nothing.
void PellumarApplication::makeSettingsViewModel(SettingsViewModel::Services services) {
  services.defaults = identityDefaults_;
  services.standardStore = standardStore_;
  services.overlayNotifications = &overlayNotifications_;
  QPointer<PellumarApplication> self(this);
  SettingsViewModel::Callbacks callbacks;
  // The trigger switches are the standard store's; the watchers read them again.
  callbacks.applyHoldToDictate = [self](bool enabled, HoldKeyChoice key) {
    if (!self) return;
    self->standardStore_->setBool(HotKeyPreferences::holdToDictateEnabledKey, enabled);
    HotKeyPreferences::saveHoldKey(key, *self->standardStore_);
    if (self->holdTriggers_) self->holdTriggers_->configureHoldToDictate();
  };
  callbacks.applyMouseTrigger = [self](bool enabled, MouseTrigger trigger) {
    if (!self) return;
    self->standardStore_->setBool(HotKeyPreferences::mouseTriggerEnabledKey, enabled);
    self->standardStore_->setInteger(HotKeyPreferences::mouseTriggerButtonKey, trigger.buttonNumber);
    if (self->holdTriggers_) self->holdTriggers_->configureMouseTrigger();
  };
  callbacks.canUseLanguage = [self](const LanguageProfile& profile) {
    return self && self->settingsWiring_ && self->settingsWiring_->canUseLanguage(profile);
  };
  callbacks.languageRotationChanged = [self] {
    if (!self) return;
    self->shortcuts_->refreshNextLanguageHotKey();
    self->refreshLanguageItems();
  };
  callbacks.applyVornBarPreference = [self](bool shows) {
    if (!self) return;
    VornBarPreferences::setShowsAtAllTimes(shows, *self->identityDefaults_);
    self->state_->setShowsPellumarAtAllTimes(shows);
    self->statusItem_->setShowsAtAllTimes(shows);
  };
  callbacks.applyLanguageProfile = [self](const LanguageProfile& profile) -> std::optional<Status<QString>> {
    if (!self || !self->settingsWiring_)
      return Status<QString>(unexpected(PellumarConfiguration::ConfigurationError::modelMissing().description()));
    return self->settingsWiring_->applyLanguageProfile(profile);
  };
  callbacks.isDictationActive = [self] { return self && self->settingsWiring_ && self->settingsWiring_->isDictationActive(); };
  callbacks.isSpeechEngineReady = [self] {
    return self && self->settingsWiring_ && self->settingsWiring_->isSpeechEngineReady();
  };
  settings_ = std::make_unique<SettingsViewModel>(
      std::move(services), currentShortcuts(*shortcuts_, state_->showsPellumarAtAllTimes()), std::move(callbacks));
  // A language or bar choice made by another route (the tray, the next-language shortcut, an
  // edited settings file) is what the settings show too.
  connect(state_.get(), &AppState::changed, settings_.get(), [self] {
    if (!self) return;
    const LanguageProfile& profile = self->state_->languageProfile();
    if (profile != self->settings_->languageProfile()) self->settings_->languageProfileCommitted(profile);
    self->settings_->showsPellumarAtAllTimesCommitted(self->state_->showsPellumarAtAllTimes());
    // A new recording answers the last one's quiet-device warning.
    if (self->state_->phase().kind == DictationPhase::Kind::listening) self->settings_->setLastQuietDevice(std::nullopt);
  });
}

void PellumarApplication::settingsShortcutsInstalled() {
  // Before the settings window's step the model does not exist yet; it reads them when built.
  if (!settings_) return;
  settings_->shortcutsApplied(currentShortcuts(*shortcuts_, state_->showsPellumarAtAllTimes()));
}

}  // namespace pellumar::app
