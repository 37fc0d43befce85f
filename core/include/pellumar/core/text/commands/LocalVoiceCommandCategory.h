#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The groups of spoken commands, in the order the command reference shows them. Stored by its raw
// value ("punctuation", "symbols", …).
enum class LocalVoiceCommandCategory { punctuation, symbols, pairs, structure, emoji, escape };

namespace LocalVoiceCommandCategories {

inline constexpr std::array<LocalVoiceCommandCategory, 6> allCases{
    LocalVoiceCommandCategory::punctuation, LocalVoiceCommandCategory::symbols, LocalVoiceCommandCategory::pairs,
    LocalVoiceCommandCategory::structure,   LocalVoiceCommandCategory::emoji,   LocalVoiceCommandCategory::escape};

QString toString(LocalVoiceCommandCategory category);
// Exactly the six raw values; anything else is no category.
std::optional<LocalVoiceCommandCategory> fromString(const QString& rawValue);
// The group's title for the current interface language ("PUNCTUATION" in English).
QString displayName(LocalVoiceCommandCategory category);

}  // namespace LocalVoiceCommandCategories

}  // namespace pellumar
