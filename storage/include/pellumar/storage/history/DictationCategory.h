#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::storage {

// The kind of destination a dictation was meant for, stored by its raw name in
// `dictations.category`, `audio_archive.category` and the usage figures.
enum class DictationCategory { documents, email, workMessages, personalMessages, aiPrompts, notes, development, other };

namespace DictationCategories {
// Every category in the order screens list them.
inline constexpr std::array<DictationCategory, 8> allCases{
    DictationCategory::documents,        DictationCategory::email,     DictationCategory::workMessages,
    DictationCategory::personalMessages, DictationCategory::aiPrompts, DictationCategory::notes,
    DictationCategory::development,      DictationCategory::other};
}  // namespace DictationCategories

// The raw name, which is also the category's id.
QString toString(DictationCategory category);
std::optional<DictationCategory> dictationCategoryFromString(const QString& rawValue);
// The English name, which is also the key of its translations.
QString displayName(DictationCategory category);

}  // namespace pellumar::storage
