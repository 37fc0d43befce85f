#pragma once

#include <QString>

#include "screens/onboarding/OnboardingStep.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"

// What the first-run flow keeps between launches. The step and the engine the user meant live in
// the process's standard store whichever identity runs; completion and the formatting mode live in
// the identity's store.
namespace pellumar::app::OnboardingFlowPreferences {

inline const QString& stepKey = OnboardingPreferences::stepKey;
inline const QString& engineKey = OnboardingPreferences::intendedEngineKey;

OnboardingStep savedStep(const SettingsStore& standard);
void saveStep(OnboardingStep step, SettingsStore& standard);
// Empty when the user has chosen none.
QString intendedEngineID(const SettingsStore& standard);
void saveIntendedEngineID(const QString& engineID, SettingsStore& standard);
// Leaving the formatting step, or repairing its choice: the smart mode. Whatever is stored before
// is no choice of the user's: the launch's first read stores the default in a new home, and the
// settings pages, where a mode is chosen, are not shown until the first run is finished.
void saveSmartFormatting(SettingsStore& identity);
// Finishing: the stored step back at the start, and completion recorded.
void finish(SettingsStore& standard, SettingsStore& identity);

}  // namespace pellumar::app::OnboardingFlowPreferences
