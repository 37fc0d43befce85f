/*
 * Implements the insights' store interface over the dictation history, so that the view model
 * depends on the interface for its loads and writes; InsightsViewModel creates one itself when it
 * is given no store.
 */
#pragma once

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "screens/insights/InsightsStore.h"

namespace pellumar::app {

// The insights' store calls, run on the history store's queue.
class HistoryInsightsStore final : public InsightsStore {
 public:
  explicit HistoryInsightsStore(DictationHistoryAccess& history) : history_(history) {}

  void load(const QDateTime& now, const storage::InsightCalendar& calendar,
            std::function<void(Expected<Loaded, QString>)> done) override;
  void setRetention(bool enabled, const QDateTime& now, std::function<void(Status<QString>)> done) override;

 private:
  // Not owned: it must outlive this object.
  DictationHistoryAccess& history_;
};

}  // namespace pellumar::app
