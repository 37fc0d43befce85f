#pragma once

#include <QLatin1String>
#include <array>

#include "pellumar/core/settings/SettingsStore.h"

// Deletes settings that removed features left behind. Runs at every launch; once the keys are
// gone it removes nothing, and nothing records that it ran.
namespace pellumar::RemovedFeaturePreferences {

inline constexpr std::array<QLatin1String, 4> commandAndWriteModeKeys{
    QLatin1String("Pellumar.commandModeEnabled"),
    QLatin1String("Pellumar.commandModeManifest"),
    QLatin1String("Pellumar.writeMode.subMode"),
    QLatin1String("Pellumar.writeMode.defaultPrompt"),
};

// Removes "Pellumar.agenticModeEnabled" and every key under "Pellumar.agenticMode."; returns how
// many keys went.
int removeAgenticMode(SettingsStore& defaults);
// Removes the keys of the command and write modes that hold a value; returns how many went.
int removeCommandAndWriteModes(SettingsStore& defaults);

}  // namespace pellumar::RemovedFeaturePreferences
