#pragma once

#include <QString>

#include "screens/history/HistoryScope.h"

namespace pellumar::app {

// What the History page says when its list is empty: the first case that applies, from the
// Recovery Inbox down to history saving being paused.
struct HistoryEmptyState {
  QString icon;
  QString title;
  QString message;

  // `searchText` as typed: a space alone counts as a search.
  static HistoryEmptyState choose(HistoryScope scope, bool hasInsightsRange, const QString& searchText,
                                  bool historyEnabled);

  friend bool operator==(const HistoryEmptyState&, const HistoryEmptyState&) = default;
};

}  // namespace pellumar::app
