#include "shell/SettingsWindowWiring.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {
QString describe(const PellumarConfiguration::VerifiedError& error) {
  if (const auto* refused = std::get_if<PellumarConfiguration::ConfigurationError>(&error)) return refused->description();
  return std::get<FileSystemError>(error).message;
}
}  // namespace

Status<QString> SettingsWindowWiring::applyLanguageProfile(const LanguageProfile& profile) {
  // The first-run flow chooses the engine after the language: no model is needed yet.
  if (c_.onboarding.isPresented()) return commitLanguageProfile(profile);
  return changeLanguageProfile(profile);
}

Status<QString> SettingsWindowWiring::commitLanguageProfile(const LanguageProfile& profile) {
  if (!c_.commitProfile) return unexpected(QCoreApplication::translate("SettingsWindowWiring", "Pellumar is no longer running."));
  if (auto committed = c_.commitProfile(profile); !committed) return committed;
  if (SettingsViewModel* settings = c_.settings()) settings->languageProfileCommitted(profile);
  c_.configureEngines();
  return Done{};
}

Status<QString> SettingsWindowWiring::changeLanguageProfile(const LanguageProfile& profile) {
  const Status<QString> selected = c_.models.selectProfile(profile);
  if (selected) return selected;
  if (c_.writesWithoutWhisper(profile)) {
    c_.models.setErrorMessage(std::nullopt);
    return commitLanguageProfile(profile);
  }
  c_.models.refreshEngineSelection();
  return selected;
}

Status<QString> SettingsWindowWiring::applyConfiguration(const VerifiedModel& model, const LanguageProfile& profile) {
  if (!c_.modelLocations) return unexpected(QCoreApplication::translate("SettingsWindowWiring", "No models folder."));
  const auto locations = c_.modelLocations;
  auto stored = ModelProfileTransition::prepareAndCommit(
      model, profile, c_.identityDefaults,
      [&]() -> Expected<PellumarConfiguration, PellumarConfiguration::VerifiedError> {
        return PellumarConfiguration::verified(model, profile, *locations);
      });
  if (!stored) return unexpected(describe(stored.error()));
  // Both are stored now: the state, the menus and the engines follow.
  if (c_.commitProfile) {
    if (auto committed = c_.commitProfile(profile); !committed) return committed;
  }
  if (SettingsViewModel* settings = c_.settings()) settings->languageProfileCommitted(profile);
  return Done{};
}

bool SettingsWindowWiring::canUseLanguage(const LanguageProfile& profile) const {
  return c_.models.canSelectProfile(profile) || c_.writesWithoutWhisper(profile);
}

void SettingsWindowWiring::handlePrivacyChanged() {
  if (storage::HistoryPreferences(c_.identityDefaults).isHistoryEnabled()) return;
  for (const QUuid& id : c_.openHistoryRecords()) c_.markNotPersisted(id);
}

void SettingsWindowWiring::cancelTest() {
  if (c_.onboardingTestRuns()) c_.cancelRecording();
}

}  // namespace pellumar::app
