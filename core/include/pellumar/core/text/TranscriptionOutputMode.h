#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// What a transcript is written as: the spoken language in its own script, an English
// translation, or the spoken language in Latin letters.
enum class TranscriptionOutputMode { spokenLanguage, englishTranslation, latinScript };

namespace TranscriptionOutputModes {

inline constexpr std::array<TranscriptionOutputMode, 3> allCases{TranscriptionOutputMode::spokenLanguage,
                                                                  TranscriptionOutputMode::englishTranslation,
                                                                  TranscriptionOutputMode::latinScript};

// The stored raw value; it is also the mode's identifier in lists.
QString toString(TranscriptionOutputMode mode);
// Nothing for a raw value that is not one of the three.
std::optional<TranscriptionOutputMode> fromString(const QString& rawValue);
inline QString id(TranscriptionOutputMode mode) { return toString(mode); }
// Localized texts for pickers.
QString displayName(TranscriptionOutputMode mode);
QString detail(TranscriptionOutputMode mode);

}  // namespace TranscriptionOutputModes

}  // namespace pellumar
