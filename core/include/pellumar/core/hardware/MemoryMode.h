#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {

// How long loaded models stay in memory after a dictation.
enum class MemoryMode { lowest, balanced, fastest };

namespace MemoryModes {

inline constexpr std::array<MemoryMode, 3> allCases{MemoryMode::lowest, MemoryMode::balanced, MemoryMode::fastest};

QString toString(MemoryMode mode);
// Exactly the three raw values; nothing else.
std::optional<MemoryMode> fromString(const QString& rawValue);
double idleUnloadSeconds(MemoryMode mode);
// Localized texts for the picker.
QString title(MemoryMode mode);
QString detail(MemoryMode mode);

}  // namespace MemoryModes

// The stored memory mode; read each time a release is scheduled, so a change applies from the
// next release on.
namespace MemoryModePreferences {

inline constexpr QLatin1String key{"Pellumar.memoryMode"};

// The stored mode; balanced when nothing or an unknown text is stored (nothing is written back).
MemoryMode load(const SettingsStore& defaults);
void save(MemoryMode mode, SettingsStore& defaults);

}  // namespace MemoryModePreferences

}  // namespace pellumar
