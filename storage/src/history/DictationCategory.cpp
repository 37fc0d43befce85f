/*
 * Keeps a single table that ties each dictation category to a fixed raw string and an English
 * label, and answers every conversion by scanning it, so a raw string written by toString reads
 * back to the same category.
 */
#include "pellumar/storage/history/DictationCategory.h"

#include <QCoreApplication>

namespace pellumar::storage {

namespace {
struct Names {
  DictationCategory category;
  const char* raw;
  const char* display;
};
// The macro only marks the label for extraction and leaves the English literal in the table; the
// translation is looked up in displayName, whose context must stay the same string as here.
constexpr std::array<Names, 8> names{{
    {DictationCategory::documents, "documents", QT_TRANSLATE_NOOP("DictationCategory", "Documents")},
    {DictationCategory::email, "email", QT_TRANSLATE_NOOP("DictationCategory", "Email")},
    {DictationCategory::workMessages, "workMessages", QT_TRANSLATE_NOOP("DictationCategory", "Work messages")},
    {DictationCategory::personalMessages, "personalMessages",
     QT_TRANSLATE_NOOP("DictationCategory", "Personal messages")},
    {DictationCategory::aiPrompts, "aiPrompts", QT_TRANSLATE_NOOP("DictationCategory", "AI prompts")},
    {DictationCategory::notes, "notes", QT_TRANSLATE_NOOP("DictationCategory", "Notes")},
    {DictationCategory::development, "development", QT_TRANSLATE_NOOP("DictationCategory", "Development")},
    {DictationCategory::other, "other", QT_TRANSLATE_NOOP("DictationCategory", "Other")},
}};
}  // namespace

QString toString(DictationCategory category) {
  for (const auto& entry : names) {
    if (entry.category == category) return QString::fromLatin1(entry.raw);
  }
  return {};
}

// The match is exact and case-sensitive: "workMessages" gives a category, "WorkMessages" gives
// nullopt.
std::optional<DictationCategory> dictationCategoryFromString(const QString& rawValue) {
  for (const auto& entry : names) {
    if (rawValue == QLatin1String(entry.raw)) return entry.category;
  }
  return std::nullopt;
}

QString displayName(DictationCategory category) {
  for (const auto& entry : names) {
    if (entry.category == category) return QCoreApplication::translate("DictationCategory", entry.display);
  }
  return {};
}

}  // namespace pellumar::storage
