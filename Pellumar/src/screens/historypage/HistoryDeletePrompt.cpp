/*
 * Pairs each kind of deletion with the title and message of its confirmation; it only builds texts
 * and deletes nothing itself.
 */
#include "screens/historypage/HistoryDeletePrompt.h"

#include "screens/historypage/HistoryPageTexts.h"

namespace pellumar::app {

QString HistoryDeletePrompt::deleteAllButtonTitle(HistoryScope scope) {
  return scope == HistoryScope::recovery ? historyPageText("Clear inbox") : historyPageText("Delete");
}

HistoryDeletePrompt HistoryDeletePrompt::deleteAll(HistoryScope scope) {
  // Recovery is the only scope tested, so a scope added later would get the text about all
  // dictations, which says recovery items are kept.
  if (scope == HistoryScope::recovery)
    return {historyPageText("Clear Recovery Inbox?"),
            historyPageText("This permanently deletes Recovery Inbox items.")};
  return {historyPageText("Delete all dictations?"),
          historyPageText("This permanently deletes all saved dictations and their usage metadata, not just the current filter. "
               "Recovery items are kept.")};
}

// A count of 1 takes the fixed singular; 3 fills %n to read "Delete 3 dictations?", and 0 takes
// the plural form as well.
HistoryDeletePrompt HistoryDeletePrompt::deleteSelected(qsizetype count) {
  // English has a singular that the plural form alone, with no translation loaded, never gives.
  return {count == 1 ? historyPageText("Delete 1 dictation?") : historyPageText("Delete %n dictations?", static_cast<int>(count)),
          historyPageText("This permanently deletes the selected dictations and their usage metadata.")};
}

HistoryDeletePrompt HistoryDeletePrompt::deleteRecord() {
  return {historyPageText("Delete this dictation?"),
          historyPageText("This permanently deletes the dictation and its usage metadata.")};
}

}  // namespace pellumar::app
