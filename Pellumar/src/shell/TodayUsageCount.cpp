#include "shell/TodayUsageCount.h"

#include "pellumar/app/shell/StatusItem.h"

namespace pellumar::app {

TodayUsageCount::TodayUsageCount(Services services) : services_(std::move(services)) {}

void TodayUsageCount::dictationsChanged() { count(); }

void TodayUsageCount::menuWillOpen() {
  if (countedDay_ != services_.now().date()) count();
}

void TodayUsageCount::count() {
  storage::DictationVault* vault = services_.history.openVault();
  // Until the store is open there is nothing to count; the next change or opening of the menu
  // tries again.
  if (!vault) return;
  const QDateTime now = services_.now();
  const QDateTime startOfDay(now.date(), QTime(0, 0));
  auto totals = vault->usageTotals(startOfDay, now, now);
  if (!totals) return;
  countedDay_ = now.date();
  services_.show(StatusItem::todayUsageSummary(totals->dictations, totals->words));
}

}  // namespace pellumar::app
