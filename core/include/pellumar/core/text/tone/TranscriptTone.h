#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The tone a finished dictation is written in. Stored by its raw value.
enum class TranscriptTone { veryCasual, casual, neutral, professional };

namespace TranscriptTones {

inline constexpr std::array<TranscriptTone, 4> all{TranscriptTone::veryCasual, TranscriptTone::casual, TranscriptTone::neutral,
                                                   TranscriptTone::professional};

QString toString(TranscriptTone tone);
// Exactly the four raw values; anything else is no tone.
std::optional<TranscriptTone> fromString(const QString& rawValue);
QString displayName(TranscriptTone tone);
// A short sample of the tone for the settings screen.
QString example(TranscriptTone tone);

}  // namespace TranscriptTones

}  // namespace pellumar
