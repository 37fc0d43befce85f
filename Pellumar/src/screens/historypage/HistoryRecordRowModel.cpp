/*
 * Derives what a history row shows and offers from the record passed in, keeping no state about
 * records between calls. The same small tests serve several places: the text that can be copied
 * decides both the copy itself and two of the menu entries, and recoverability decides the retry
 * entry. The menu only binds the caller's actions to its items; nothing runs until an item is
 * picked.
 */
#include "screens/historypage/HistoryRecordRowModel.h"

#include <QCoreApplication>
#include <memory>
#include <unicode/brkiter.h>

#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::HistoryRecordRowModel {

namespace {

QString text(const char* key) { return QCoreApplication::translate("HistoryRecordRow", key); }

}  // namespace

QString transcript(const storage::DictationRecord& record) {
  if (record.finalTranscript) return *record.finalTranscript;
  if (record.errorMessage) return *record.errorMessage;
  return text("This dictation did not finish.");
}

qsizetype characterCount(const QString& value) {
  // One iterator per thread: making one costs more than counting a transcript.
  thread_local std::unique_ptr<icu::BreakIterator> characters = [] {
    // Runs once per thread, so a failure here lasts as long as the thread does, and counting then
    // falls back to UTF-16 code units. The root locale keeps the count independent of the user's
    // language.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  if (!characters) return value.size();
  const icu::UnicodeString unicode = icutext::view(value);
  // The iterator outlives this call but the text does not, so each call has to set its own text
  // before moving the iterator. Each step to a further boundary is one character: "ab" has
  // boundaries at 0, 1 and 2, which gives 2, and an empty text gives 0.
  characters->setText(unicode);
  qsizetype count = 0;
  characters->first();
  while (characters->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

bool showsMoreControl(const QString& transcript) {
  // Every character takes at least one code unit, so a short text needs no count.
  if (transcript.size() <= collapsedCharacterLimit) return false;
  // 111 plain letters get the control. 60 letters that each carry a combining accent take 120 code
  // units, pass the first test, count as 60 and do not.
  return characterCount(transcript) > collapsedCharacterLimit;
}

bool isRecoverable(const storage::DictationRecord& record) {
  return record.status == storage::DictationStatus::failed && record.recoveryAudioPath.has_value();
}

std::optional<QString> copyableText(const storage::DictationRecord& record) {
  // The stored error message is not considered, even though transcript() shows it in the row.
  if (!record.finalTranscript || record.finalTranscript->isEmpty()) return std::nullopt;
  return record.finalTranscript;
}

bool copy(const storage::DictationRecord& record, platform::Pasteboard& pasteboard) {
  const auto text = copyableText(record);
  return text && platform::copyPlainText(pasteboard, *text);
}

QString categorySymbol(storage::DictationCategory category) {
  // There is no default case, so a compiler can warn when a new category lacks a symbol; the
  // return below covers a value outside the enumeration.
  switch (category) {
    case storage::DictationCategory::documents: return QStringLiteral("doc.text");
    case storage::DictationCategory::email: return QStringLiteral("envelope");
    case storage::DictationCategory::workMessages: return QStringLiteral("person.2");
    case storage::DictationCategory::personalMessages: return QStringLiteral("message");
    case storage::DictationCategory::aiPrompts: return QStringLiteral("sparkles");
    case storage::DictationCategory::notes: return QStringLiteral("note.text");
    case storage::DictationCategory::development: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case storage::DictationCategory::other: return QStringLiteral("square.grid.2x2");
  }
  return QStringLiteral("square.grid.2x2");
}

// Positions vary with the record: Category comes fourth when the record is both copyable and
// recoverable, third when only copyable, second when only recoverable and first when neither.
std::vector<VornMenuItem> menuItems(const storage::DictationRecord& record, bool isSelected, const Actions& actions) {
  std::vector<VornMenuItem> items;
  if (copyableText(record)) {
    items.push_back(VornMenuItem::makeAction(text("Copy text"), QStringLiteral("doc.on.doc"), actions.copy));
    items.push_back(VornMenuItem::makeAction(text("Correct spelling\u2026"), QStringLiteral("textformat.abc"),
                                             actions.correctSpelling));
  }
  if (isRecoverable(record))
    items.push_back(VornMenuItem::makeAction(text("Try again"), QStringLiteral("arrow.counterclockwise"), actions.retry));
  std::vector<VornMenuItem> categories;
  for (const storage::DictationCategory category : storage::DictationCategories::allCases) {
    // The hook and the category are captured by value because the items are run later, when the
    // caller's Actions may be gone, as it is after HistoryPageModel::menuEntries() returns.
    categories.push_back(VornMenuItem::makeAction(
        storage::displayName(category), std::nullopt,
        [set = actions.setCategory, category] { set(category); },
        false, category == record.category));
  }
  items.push_back(VornMenuItem::makeSubmenu(text("Category"), QStringLiteral("square.grid.2x2"), std::move(categories)));
  items.push_back(isSelected
                      ? VornMenuItem::makeAction(text("Deselect"), QStringLiteral("checkmark.square.fill"), actions.toggleSelection)
                      : VornMenuItem::makeAction(text("Select"), QStringLiteral("checkmark.square"), actions.toggleSelection));
  items.push_back(VornMenuItem::makeDivider());
  items.push_back(VornMenuItem::makeAction(text("Delete dictation"), QStringLiteral("trash"), actions.deleteRecord, true));
  return items;
}

}  // namespace pellumar::app::HistoryRecordRowModel
