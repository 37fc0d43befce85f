#pragma once

#include <QString>

#include "screens/history/HistoryScope.h"

namespace pellumar::app {

// The confirmations the History page asks before it deletes: every deletion is confirmed, one
// dictation as much as all of them.
struct HistoryDeletePrompt {
  QString title;
  QString message;

  // The delete-all button's words, which are also its alert's subject.
  static QString deleteAllButtonTitle(HistoryScope scope);
  static HistoryDeletePrompt deleteAll(HistoryScope scope);
  static HistoryDeletePrompt deleteSelected(qsizetype count);
  static HistoryDeletePrompt deleteRecord();

  friend bool operator==(const HistoryDeletePrompt&, const HistoryDeletePrompt&) = default;
};

}  // namespace pellumar::app
