#pragma once

#include <QString>
#include <array>

#include "pellumar/core/settings/SettingsStore.h"

// Whether the first-run flow is shown at launch, and the record that it was completed.
namespace pellumar::OnboardingPreferences {

inline const QString completionKey = QStringLiteral("Pellumar.onboarding.completed.v1");
// Written by the onboarding screen while a flow is under way; only its presence is read here.
inline const QString stepKey = QStringLiteral("pellumar.onboarding.step");
// Keys whose presence shows the application was set up before the completion key existed, in
// the order they are looked up.
inline const std::array<QString, 5> earlierSetupKeys{
    QStringLiteral("Pellumar.selectedModelID"),        QStringLiteral("Pellumar.languageProfile"),
    QStringLiteral("Pellumar.instantRefine.mode"),     QStringLiteral("Pellumar.history.hasEverEnabled"),
    QStringLiteral("Pellumar.dictationHotKey"),
};

// Reads only.
bool isComplete(const SettingsStore& defaults);
// Whether to show the flow now. The first time it is asked it stores its inference under the
// completion key, so that the inference from older keys is made only once.
bool shouldPresent(SettingsStore& defaults);
void complete(SettingsStore& defaults);
// Shows the flow again at the next launch.
void reset(SettingsStore& defaults);

}  // namespace pellumar::OnboardingPreferences
