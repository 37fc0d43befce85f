#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The model family a speech engine belongs to; stored as its raw value.
enum class EngineFamily {
  whisper,
  parakeetTDT,
  // The system's own speech recogniser; stored as "appleSpeech", the raw value saved records hold.
  systemSpeech,
  nemotronSpeech,
  cohereTranscribe,
  qwen3ASR,
  parakeetUnified,
  voxtralRealtime,
  omnilingualASR,
};

namespace EngineFamilies {

inline constexpr std::array<EngineFamily, 9> allCases{
    EngineFamily::whisper,        EngineFamily::parakeetTDT,     EngineFamily::systemSpeech,
    EngineFamily::nemotronSpeech, EngineFamily::cohereTranscribe, EngineFamily::qwen3ASR,
    EngineFamily::parakeetUnified, EngineFamily::voxtralRealtime, EngineFamily::omnilingualASR};

QString toString(EngineFamily family);
// Compares with the nine raw values exactly (case-sensitive); nothing for any other text.
std::optional<EngineFamily> fromString(const QString& rawValue);
// Localized for the current locale.
QString displayName(EngineFamily family);
// Whether the family's output is plain, unformatted words that the text passes must treat as such.
bool writesPlainWords(EngineFamily family);

}  // namespace EngineFamilies

}  // namespace pellumar
