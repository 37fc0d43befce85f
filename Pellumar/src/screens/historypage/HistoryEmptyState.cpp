/*
 * Picks the icon, title and message shown for an empty history list by testing the conditions in a
 * fixed order, where the first match returns.
 */
#include "screens/historypage/HistoryEmptyState.h"

#include "screens/historypage/HistoryPageTexts.h"

namespace pellumar::app {

HistoryEmptyState HistoryEmptyState::choose(HistoryScope scope, bool hasInsightsRange, const QString& searchText,
                                            bool historyEnabled) {
  const QString listed = QStringLiteral("text.badge.checkmark");
  // Recovery comes first, so its text shows whatever the range, search or saving setting.
  if (scope == HistoryScope::recovery) {
    return {QStringLiteral("trash"), historyPageText("Recovery Inbox is empty"),
            historyPageText("When a dictation fails or is canceled with Escape, anything usable lands here with Recover and Delete.")};
  }
  // A range outranks a search: with both set, the reader is told to clear the filter rather than
  // to try another word.
  if (hasInsightsRange) {
    return {listed, historyPageText("No retained transcripts in this selection"),
            historyPageText("Older transcripts may have expired even when their opted-in usage metrics remain. Clear the filter to "
                 "see other saved dictations.")};
  }
  if (!searchText.isEmpty())
    return {listed, historyPageText("No matching dictations"), historyPageText("Try another word or app name.")};
  // Reached only with no range and no search text, when the saving setting alone decides.
  if (historyEnabled) {
    return {listed, historyPageText("Your next dictation will appear here"),
            historyPageText("Place the cursor anywhere, press your shortcut, and speak.")};
  }
  return {listed, historyPageText("History saving is paused"),
          historyPageText("Existing records remain local until you delete them.")};
}

}  // namespace pellumar::app
