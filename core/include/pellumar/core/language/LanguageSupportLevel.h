#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// How well the application supports dictation in a catalogue language.
enum class LanguageSupportLevel { recommended, preview };

namespace LanguageSupportLevels {

inline constexpr std::array<LanguageSupportLevel, 2> allCases{LanguageSupportLevel::recommended,
                                                               LanguageSupportLevel::preview};

QString toString(LanguageSupportLevel level);
std::optional<LanguageSupportLevel> fromString(const QString& rawValue);
QString displayName(LanguageSupportLevel level);

}  // namespace LanguageSupportLevels

}  // namespace pellumar
