/*
 * Reads and writes first-run progress through settings stores the caller passes in; nothing is
 * held in memory here, so a read goes to the store it is given. Control moves from resuming and
 * saving steps to finish, which touches both stores.
 */
#include "screens/onboarding/OnboardingFlowPreferences.h"

#include "pellumar/core/text/TranscriptFormattingPreferences.h"

namespace pellumar::app::OnboardingFlowPreferences {

OnboardingStep savedStep(const SettingsStore& standard) {
  // A missing step stays distinct from a stored 0; OnboardingSteps::resumed turns either into the
  // step to show.
  const auto stored = standard.integerValue(stepKey);
  return OnboardingSteps::resumed(stored ? std::optional<long long>(*stored) : std::nullopt);
}

void saveStep(OnboardingStep step, SettingsStore& standard) { standard.setInteger(stepKey, OnboardingSteps::rawValue(step)); }

QString intendedEngineID(const SettingsStore& standard) { return standard.stringValue(engineKey).value_or(QString()); }

void saveIntendedEngineID(const QString& engineID, SettingsStore& standard) { standard.setString(engineKey, engineID); }

void saveSmartFormatting(SettingsStore& identity) {
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, identity);
}

void finish(SettingsStore& standard, SettingsStore& identity) {
  standard.setInteger(stepKey, 0);
  OnboardingPreferences::complete(identity);
}

}  // namespace pellumar::app::OnboardingFlowPreferences
