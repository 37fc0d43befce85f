/*
 * Reads usage figures through the history store and keeps the latest good result. A refresh
 * numbers itself and sends off a read, whose answer is published only if this object still exists
 * and no newer refresh has started.
 */
#include "insights/InsightsViewModel.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/storage/insights/InsightCalendar.h"

PELLUMAR_LOG_CATEGORY(insightsLog, "Insights")

namespace pellumar::app {

InsightsViewModel::InsightsViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

InsightsViewModel::~InsightsViewModel() { *alive_ = false; }

void InsightsViewModel::refresh() {
  const QDateTime now = services_.now();
  const quint64 generation = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  using Answer = Expected<storage::LocalInsightsSnapshot, QString>;
  services_.history.onStore(
      [now](DictationHistoryAccess::OpenedStore vault) -> Answer {
        if (!vault) return unexpected(describe(vault.error()));
        // Days are those of the zone the clock reads in.
        auto snapshot = (*vault)->insights(std::nullopt, now, storage::InsightCalendar(now.timeZone()));
        if (!snapshot) return unexpected(describe(snapshot.error()));
        return std::move(*snapshot);
      },
      [this, alive, generation](Answer snapshot) {
        // Expiry is tested first because generation_ belongs to this object and must not be read
        // once it is gone. If reads 1 and 2 overlap, answer 1 finds generation_ at 2 and is
        // dropped, even when it is an error.
        if (alive.expired() || generation != generation_) return;
        if (!snapshot) {
          qCWarning(insightsLog, "The usage figures could not be read: %s", qUtf8Printable(snapshot.error()));
          return;
        }
        snapshot_ = std::move(*snapshot);
        emit snapshotChanged();
      });
}

}  // namespace pellumar::app
