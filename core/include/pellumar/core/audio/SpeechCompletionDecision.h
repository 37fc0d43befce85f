#pragma once

#include "pellumar/core/audio/SpeechInputMode.h"

#include <QString>
#include <optional>

namespace pellumar {

// What becomes of a finished transcript: insert it, show it for confirmation first, or insert
// nothing.
enum class SpeechCompletionDecision { accept, review, suppress };

namespace SpeechCompletionDecisions {

QString toString(SpeechCompletionDecision decision);
std::optional<SpeechCompletionDecision> fromString(const QString& rawValue);

// Combines the phantom checks with the recorder's evidence and the input mode. Once text of the
// dictation was inserted, any non-empty transcript is accepted.
SpeechCompletionDecision resolve(const QString& transcript, const QString& rawTranscript, bool heardSpeech,
                                 SpeechInputMode mode, bool hasPriorInsertion);

}  // namespace SpeechCompletionDecisions

}  // namespace pellumar
