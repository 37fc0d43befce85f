/*
 * Chooses the translated wording for deleting everything in a scope, a selection, or one record.
 * The strings are looked up when a prompt is built, so a prompt keeps the language it was made in.
 */
#include "historypage/HistoryDeletePrompt.h"

#include <QCoreApplication>

namespace pellumar::app {

namespace {

QString text(const char* key, int count = -1) { return QCoreApplication::translate("HistoryPage", key, nullptr, count); }

}  // namespace

QString HistoryDeletePrompt::deleteAllButtonTitle(HistoryScope scope) {
  return scope == HistoryScope::recovery ? text("Clear inbox") : text("Delete");
}

HistoryDeletePrompt HistoryDeletePrompt::deleteAll(HistoryScope scope) {
  if (scope == HistoryScope::recovery)
    return {text("Clear Recovery Inbox?"), text("This permanently deletes Recovery Inbox items.")};
  return {text("Delete all dictations?"),
          text("This permanently deletes all saved dictations and their usage metadata, not just the current filter. "
               "Recovery items are kept.")};
}

HistoryDeletePrompt HistoryDeletePrompt::deleteSelected(qsizetype count) {
  // The translation call takes an int, so the count is narrowed before it replaces %n: without a
  // catalog entry, 3 gives "Delete 3 dictations?".
  return {text("Delete %n dictations?", static_cast<int>(count)),
          text("This permanently deletes the selected dictations and their usage metadata.")};
}

HistoryDeletePrompt HistoryDeletePrompt::deleteRecord() {
  return {text("Delete this dictation?"), text("This permanently deletes the dictation and its usage metadata.")};
}

}  // namespace pellumar::app
