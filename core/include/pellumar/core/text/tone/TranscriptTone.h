#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The tone a formatted transcript is written in, from the loosest to the most formal.
enum class TranscriptTone { veryCasual, casual, neutral, professional };

namespace TranscriptTones {

QString toString(TranscriptTone tone);
// Exact, case-sensitive raw values only.
std::optional<TranscriptTone> fromString(const QString& rawValue);

}  // namespace TranscriptTones

}  // namespace pellumar
