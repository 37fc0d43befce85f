/*
 * Runs the insights' reads and writes as single jobs on the history store, turning every store
 * error into text. Each job first checks that the store opened, then stops at the first failure,
 * so a caller gets a complete result or one message.
 */
#include "screens/insights/HistoryInsightsStore.h"

namespace pellumar::app {

void HistoryInsightsStore::load(const QDateTime& now, const storage::InsightCalendar& calendar,
                                std::function<void(Expected<Loaded, QString>)> done) {
  // The time and calendar are captured by value: the job can run after this call has returned,
  // when the caller's references may be gone.
  history_.onStore(
      [now, calendar](DictationHistoryAccess::OpenedStore vault) -> Expected<Loaded, QString> {
        if (!vault) return unexpected(describe(vault.error()));
        auto data = (*vault)->insightData(now, calendar);
        if (!data) return unexpected(describe(data.error()));
        const auto retained = (*vault)->usageMetadataRetentionEnabled();
        if (!retained) return unexpected(describe(retained.error()));
        return Loaded{std::move(data->events), std::move(data->snapshot), *retained};
      },
      std::move(done));
}

void HistoryInsightsStore::setRetention(bool enabled, const QDateTime& now, std::function<void(Status<QString>)> done) {
  history_.onStore(
      [enabled, now](DictationHistoryAccess::OpenedStore vault) -> Status<QString> {
        if (!vault) return unexpected(describe(vault.error()));
        if (auto set = (*vault)->setUsageMetadataRetentionEnabled(enabled, now); !set) {
          return unexpected(describe(set.error()));
        }
        return Done{};
      },
      std::move(done));
}

}  // namespace pellumar::app
