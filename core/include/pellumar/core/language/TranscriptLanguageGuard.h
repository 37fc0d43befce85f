#pragma once

#include <QString>
#include <array>
#include <optional>

#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/base/Expected.h"

namespace pellumar {

struct LanguageProfile;

// Catches transcripts in another language than the profile asks for, where that shows in the
// writing system: most of a transcript's letters must belong to the expected script.
namespace TranscriptLanguageGuard {

enum class Script { latin, cyrillic, arabic, han, kana, hangul, devanagari };

inline constexpr std::array<Script, 7> allScripts{Script::latin, Script::cyrillic, Script::arabic,
                                                  Script::han,   Script::kana,     Script::hangul,
                                                  Script::devanagari};

QString toString(Script script);
std::optional<Script> fromString(const QString& rawValue);
// The script a language is written in, from the part of the code before its first "-"; case
// matters. Absent for "auto" and for languages the guard does not check.
std::optional<Script> matching(const QString& languageCode);

// Texts with fewer letters than this always pass.
inline constexpr int minimumLetterCount = 3;
// The share of letters that must belong to the expected script.
inline constexpr double requiredShare = 0.7;

// Whether the text's letters are mostly in the expected script; true when nothing is expected.
bool scriptMatches(const QString& text, std::optional<Script> expected);

// The script that a profile's transcript failed to be in, absent when it passes. Translation
// profiles accept Latin text as well as text still in the spoken language's script.
std::optional<Script> mismatch(const LanguageProfile& profile, const QString& text);
std::optional<Script> mismatch(const QString& languageCode, const QString& text);

// Passes, or fails with EngineError::transcriptionLanguageMismatch naming the expected script;
// engines call this on every transcript before handing it on.
Status<EngineError> validate(const LanguageProfile& profile, const QString& text);
// The same for a bare language code: its own script is expected, with no translation rule.
Status<EngineError> validate(const QString& languageCode, const QString& text);

// The text a mismatch reports: the script's raw value upper-cased, e.g. "DEVANAGARI".
QString mismatchText(Script expected);

}  // namespace TranscriptLanguageGuard

}  // namespace pellumar
