#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// How much the system rewrites a dictation: not at all, a rule clean-up, or a polished rewrite.
// Stored by name.
enum class TranscriptFormattingMode { off, clean, smart };

namespace TranscriptFormattingModes {

QString toString(TranscriptFormattingMode mode);
std::optional<TranscriptFormattingMode> fromString(const QString& rawValue);

}  // namespace TranscriptFormattingModes

}  // namespace pellumar
