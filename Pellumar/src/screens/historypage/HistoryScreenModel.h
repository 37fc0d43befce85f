#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "screens/history/HistoryViewModel.h"
#include "pellumar/core/learning/CorrectionSuggestion.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// What the History page itself holds over the history model: which confirmation is asked, the
// record whose spelling sheet is open with the suggestions it was given, and the page's own
// reactions to a change of tab. Every deletion waits for its confirmation. Main thread.
class HistoryScreenModel final : public QObject {
  Q_OBJECT

 public:
  explicit HistoryScreenModel(HistoryViewModel& history, QObject* parent = nullptr);

  bool confirmsDeleteAll() const { return confirmsDeleteAll_; }
  bool confirmsDeleteSelected() const { return confirmsDeleteSelected_; }
  const std::optional<storage::DictationRecord>& recordToDelete() const { return recordToDelete_; }
  const std::optional<storage::DictationRecord>& spellingRecord() const { return spellingRecord_; }
  const QList<CorrectionSuggestion>& spellingSuggestions() const { return spellingSuggestions_; }

  // The consent card's answers.
  void keepNoHistory() { history_.setHistoryEnabled(false); }
  void enableLocalHistory() { history_.setHistoryEnabled(true); }

  // A tab shows `scope`: a change empties the selection, and the Recovery Inbox drops the
  // insights filter.
  void showScope(HistoryScope scope);

  void askDeleteAll();
  // Deletes the whole scope in force when the button is pressed.
  void confirmDeleteAll();
  void askDeleteSelected();
  void confirmDeleteSelected();
  void askDeleteRecord(const storage::DictationRecord& record);
  void confirmDeleteRecord();
  // Cancel on any of the confirmations.
  void dismissConfirmation();

  // Fetches the suggestions, then opens the sheet with them.
  void correctSpelling(const storage::DictationRecord& record);
  // Saves the rule; the sheet closes when it was saved. `done` gets the answer for the sheet.
  void saveSpelling(const QString& source, const QString& replacement, std::function<void(bool)> done);
  void closeSpelling();

 signals:
  void changed();

 private:
  HistoryViewModel& history_;
  bool confirmsDeleteAll_ = false;
  bool confirmsDeleteSelected_ = false;
  std::optional<storage::DictationRecord> recordToDelete_;
  std::optional<storage::DictationRecord> spellingRecord_;
  QList<CorrectionSuggestion> spellingSuggestions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
