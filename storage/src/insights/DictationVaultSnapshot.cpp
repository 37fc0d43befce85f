// The usage snapshot as the history store answers it: the events and the coverage start read on
// the store's own thread, and the figures worked out there.
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

Expected<LocalInsightsSnapshot, VaultError> DictationVault::insights(const std::optional<DateInterval>& period,
                                                                    const QDateTime& now,
                                                                    const InsightCalendar& calendar) {
  auto events = insightEvents(now);
  if (!events) return unexpected(events.error());
  return LocalInsightsSnapshot::calculate(*events, period, now, calendar, insightsCoverageStart());
}

Expected<DictationVault::InsightData, VaultError> DictationVault::insightData(const QDateTime& now,
                                                                             const InsightCalendar& calendar) {
  auto events = insightEvents(now);
  if (!events) return unexpected(events.error());
  LocalInsightsSnapshot snapshot =
      LocalInsightsSnapshot::calculate(*events, std::nullopt, now, calendar, insightsCoverageStart());
  return InsightData{std::move(*events), std::move(snapshot)};
}

}  // namespace pellumar::storage
