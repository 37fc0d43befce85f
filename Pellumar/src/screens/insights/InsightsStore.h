#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/insights/DictationInsightEvent.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace pellumar::app {

// What the insights read from and write to the history store. Each operation returns at once and
// answers on the main thread, with the store's own message when it failed.
class InsightsStore {
 public:
  struct Loaded {
    std::vector<storage::DictationInsightEvent> events;
    // Worked out by the store over those events, with its coverage start.
    storage::LocalInsightsSnapshot snapshot;
    bool retainedUsageEnabled = false;
  };

  virtual ~InsightsStore() = default;

  // The events, the all-time snapshot over them and the retention switch, in one go on the store.
  virtual void load(const QDateTime& now, const storage::InsightCalendar& calendar,
                    std::function<void(Expected<Loaded, QString>)> done) = 0;
  // Whether the usage figures of deleted dictations are kept.
  virtual void setRetention(bool enabled, const QDateTime& now, std::function<void(Status<QString>)> done) = 0;
};

}  // namespace pellumar::app
