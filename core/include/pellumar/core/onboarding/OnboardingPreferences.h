#pragma once

#include <QString>
#include <array>

#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/HistoryPreferenceKeys.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/refine/InstantRefinePreferences.h"
#include "pellumar/core/trigger/HotKeyPreferenceKeys.h"

// Whether the first-run flow is shown at launch, and the record that it was completed.
namespace pellumar::OnboardingPreferences {

inline const QString completionKey = QStringLiteral("Pellumar.onboarding.completed.v1");
// Written by the onboarding screen, in the standard store, while a flow is under way; only its
// presence is read here.
inline const QString stepKey = QStringLiteral("pellumar.onboarding.step");
// The engine the user means to use during the first run (standard store).
inline const QString intendedEngineKey = QStringLiteral("pellumar.onboarding.engine");
// Keys whose presence shows the application was set up before the completion key existed, in
// the order they are looked up: those of the identity store, then the dictation shortcut, which
// the standard store keeps.
inline const std::array<QString, 4> earlierSetupKeys{
    ModelSelectionPreferences::preferenceKey,
    QString(LanguagePreferences::preferenceKey),
    InstantRefinePreferences::preferenceKey,
    HistoryPreferenceKeys::hasEverEnabled,
};
inline const QString& earlierSetupStandardKey = HotKeyPreferenceKeys::dictation;

// Reads only. `defaults` is the identity store, `standardStore` the process's standard store
// (the same object for the production identity); each key is looked up in its own.
bool isComplete(const SettingsStore& defaults, const SettingsStore& standardStore);
// Whether to show the flow now. The first time it is asked it stores its inference under the
// completion key, so that the inference from older keys is made only once.
bool shouldPresent(SettingsStore& defaults, const SettingsStore& standardStore);
void complete(SettingsStore& defaults);
// Shows the flow again at the next launch.
void reset(SettingsStore& defaults);

}  // namespace pellumar::OnboardingPreferences
