/*
 * Holds the page's pending confirmations and the record of the open spelling sheet, and passes the
 * confirmed work to the history model. A deletion takes two calls, one to ask and one to confirm,
 * and confirming without having asked does nothing. Suggestions and saves are answered through
 * callbacks, which check that this object still exists before using it.
 */
#include "screens/historypage/HistoryScreenModel.h"

namespace pellumar::app {

HistoryScreenModel::HistoryScreenModel(HistoryViewModel& history, QObject* parent) : QObject(parent), history_(history) {}

void HistoryScreenModel::showScope(HistoryScope scope) {
  // Returning early keeps the selection when the scope is already in force, as when the page is
  // merely shown again.
  if (scope == history_.scope()) return;
  history_.setScope(scope);
  history_.clearSelection();
  if (scope == HistoryScope::recovery && history_.insightsFilter()) history_.clearInsightsFilter();
}

void HistoryScreenModel::askDeleteAll() {
  confirmsDeleteAll_ = true;
  emit changed();
}

void HistoryScreenModel::confirmDeleteAll() {
  if (!confirmsDeleteAll_) return;
  // Cleared before the deletion, so the alert is already down when the records change and a second
  // confirmation finds nothing pending. The scope is read now, not when the question was asked.
  confirmsDeleteAll_ = false;
  emit changed();
  history_.deleteAll(history_.scope());
}

void HistoryScreenModel::askDeleteSelected() {
  if (history_.selection().isEmpty()) return;
  confirmsDeleteSelected_ = true;
  emit changed();
}

void HistoryScreenModel::confirmDeleteSelected() {
  if (!confirmsDeleteSelected_) return;
  confirmsDeleteSelected_ = false;
  emit changed();
  history_.deleteSelected();
}

void HistoryScreenModel::askDeleteRecord(const storage::DictationRecord& record) {
  recordToDelete_ = record;
  emit changed();
}

void HistoryScreenModel::confirmDeleteRecord() {
  if (!recordToDelete_) return;
  // Taken out of the member first, so the record outlives the reset and can be deleted only once.
  const storage::DictationRecord record = *std::exchange(recordToDelete_, std::nullopt);
  emit changed();
  history_.deleteRecord(record);
}

void HistoryScreenModel::dismissConfirmation() {
  confirmsDeleteAll_ = false;
  confirmsDeleteSelected_ = false;
  recordToDelete_.reset();
  emit changed();
}

void HistoryScreenModel::correctSpelling(const storage::DictationRecord& record) {
  // The sheet opens only when the suggestions arrive; the record is captured by value because the
  // caller's reference may not last that long.
  history_.spellingSuggestions(
      record, [this, alive = std::weak_ptr<bool>(alive_), record](QList<CorrectionSuggestion> suggestions) {
        if (alive.expired()) return;
        // The suggestions first, so the sheet opens with them.
        spellingSuggestions_ = std::move(suggestions);
        spellingRecord_ = record;
        emit changed();
      });
}

void HistoryScreenModel::saveSpelling(const QString& source, const QString& replacement,
                                      std::function<void(bool)> done) {
  if (!spellingRecord_) return done(false);
  history_.addSpellingCorrection(
      source, replacement, *spellingRecord_,
      [this, alive = std::weak_ptr<bool>(alive_), id = spellingRecord_->id, done](bool saved) {
        // The caller gets its answer even when this object is gone, so `done` has to guard
        // whatever it captures.
        if (alive.expired()) return done(saved);
        // Only the sheet the save was made from closes.
        if (saved && spellingRecord_ && spellingRecord_->id == id) closeSpelling();
        done(saved);
      });
}

void HistoryScreenModel::closeSpelling() {
  if (!spellingRecord_) return;
  spellingRecord_.reset();
  emit changed();
}

}  // namespace pellumar::app
