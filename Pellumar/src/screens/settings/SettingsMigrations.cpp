#include "screens/settings/SettingsMigrations.h"

#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"

namespace pellumar::app::SettingsMigrations {

void runAtStart(SettingsStore& identityDefaults, SettingsStore& standardStore) {
  // The bar first: it asks whether the first run is complete before the inference is stored,
  // which gives the same answer.
  VornBarPreferences::migrateDefaultIfNeeded(identityDefaults, standardStore);
  TranscriptFormattingPreferences::migrateIfNeeded(identityDefaults);
  OnboardingPreferences::shouldPresent(identityDefaults, standardStore);
}

}  // namespace pellumar::app::SettingsMigrations
