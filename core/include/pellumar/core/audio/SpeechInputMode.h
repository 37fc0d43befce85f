#pragma once

#include <QString>
#include <optional>

namespace pellumar {

class SettingsStore;

// Standard or quiet speech detection. Quiet speech lowers the speech-activity margins and sends
// finished transcripts to review.
enum class SpeechInputMode { standard, quiet };

namespace SpeechInputModes {

inline const QString preferenceKey = QStringLiteral("Pellumar.quietSpeechEnabled");

QString toString(SpeechInputMode mode);
// Exactly "standard" and "quiet"; nothing for any other text.
std::optional<SpeechInputMode> fromString(const QString& rawValue);

// The stored form is a Boolean ("quiet speech enabled"), not the raw value.
SpeechInputMode load(const SettingsStore& defaults);
void save(SpeechInputMode mode, SettingsStore& defaults);

}  // namespace SpeechInputModes

}  // namespace pellumar
