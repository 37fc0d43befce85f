/*
 * Picks the icon and translated texts shown when a history list has nothing in it. The conditions
 * are tested in turn and the first match returns, so their order decides which explanation wins.
 */
#include "historypage/HistoryEmptyState.h"

#include <QCoreApplication>

namespace pellumar::app {

namespace {

QString text(const char* key) { return QCoreApplication::translate("HistoryPage", key); }

}  // namespace

HistoryEmptyState HistoryEmptyState::choose(HistoryScope scope, bool hasInsightsRange, const QString& searchText,
                                            bool historyEnabled) {
  const QString listed = QStringLiteral("text.badge.checkmark");
  // Recovery returns before the other arguments are looked at, so a range, a search or paused
  // saving has no effect there.
  if (scope == HistoryScope::recovery) {
    return {QStringLiteral("trash"), text("Recovery Inbox is empty"),
            text("When a dictation fails or is canceled with Escape, anything usable lands here with Recover and Delete.")};
  }
  if (hasInsightsRange) {
    return {listed, text("No retained transcripts in this selection"),
            text("Older transcripts may have expired even when their opted-in usage metrics remain. Clear the filter to "
                 "see other saved dictations.")};
  }
  // Reached only without an insights range: with a range set and "mail" typed, the range message
  // above has already returned.
  if (!searchText.isEmpty()) return {listed, text("No matching dictations"), text("Try another word or app name.")};
  if (historyEnabled) {
    return {listed, text("Your next dictation will appear here"),
            text("Place the cursor anywhere, press your shortcut, and speak.")};
  }
  return {listed, text("History saving is paused"), text("Existing records remain local until you delete them.")};
}

}  // namespace pellumar::app
