#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"

// The engines the engine step of the first-run flow offers, and whether the chosen one is ready.
namespace pellumar::OnboardingSetup {

// At most three engine identifiers, in the order they are offered. `systemSpeechLanguages` are the
// codes the system speech engine currently supports; `retainingEngineID` the engine chosen so far.
QStringList offeredEngineIDs(const LanguageProfile& profile, const QSet<QString>& systemSpeechLanguages,
                             const HardwareProfile& hardware, const std::optional<QString>& retainingEngineID);

// The same offer narrowed to what can run here: only engines of `runnable` that write the profile
// (its language and its output mode, so a translation is never offered an engine that cannot
// translate), in the order above. When none of those runs here, the runnable engines that write the
// profile are offered instead, in registration order and at most three, so that the flow always has
// an engine that can become ready; the list is empty only when no engine here writes the profile.
QStringList offeredEngineIDs(const LanguageProfile& profile, const QSet<QString>& systemSpeechLanguages,
                             const HardwareProfile& hardware, const std::optional<QString>& retainingEngineID,
                             const EngineRegistry& runnable);

// True exactly when no download runs, the engine is available, and both the selected and the
// prepared engine are the intended one.
bool isEngineReady(const QString& intendedID, const std::optional<QString>& selectedID,
                   const std::optional<QString>& preparedID, bool isDownloading, bool isAvailable);

}  // namespace pellumar::OnboardingSetup
