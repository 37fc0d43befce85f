#include "shell/TodayUsageCount.h"

#include <algorithm>

#include "pellumar/app/shell/StatusItem.h"

namespace pellumar::app {

TodayUsageCount::TodayUsageCount(Services services, std::unique_ptr<OneShotTimer> dayTurn)
    : services_(std::move(services)), dayTurn_(std::move(dayTurn)) {}

void TodayUsageCount::dictationsChanged() { count(); }

void TodayUsageCount::menuWillOpen() {
  if (countedDay_ != services_.now().date()) count();
}

void TodayUsageCount::count() {
  // Until the store is open there is nothing to count; the next change or opening of the menu
  // tries again.
  if (!services_.history.isOpen()) return;
  const QDateTime now = services_.now();
  // Counted as asked for: a second count asked for before the first is shown is a later answer.
  countedDay_ = now.date();
  std::weak_ptr<bool> alive = alive_;
  services_.history.onStore(
      [now](DictationHistoryAccess::OpenedStore vault) -> std::optional<storage::UsageTotals> {
        if (!vault) return std::nullopt;
        auto totals = (*vault)->usageTotals(QDateTime(now.date(), QTime(0, 0)), now, now);
        if (!totals) return std::nullopt;
        return *totals;
      },
      [this, alive, day = now.date()](std::optional<storage::UsageTotals> totals) {
        if (alive.expired()) return;
        if (!totals) {
          if (countedDay_ == day) countedDay_.reset();
          return;
        }
        services_.show(StatusItem::todayUsageSummary(totals->dictations, totals->words));
      });
  armForTheNextDay(now);
}

void TodayUsageCount::armForTheNextDay(const QDateTime& now) {
  if (!dayTurn_) return;
  // A second past midnight, so the count falls in the new day whatever the timer's slack.
  const QDateTime nextDay(now.date().addDays(1), QTime(0, 0, 1));
  dayTurn_->arm(std::max<qint64>(1, now.secsTo(nextDay)), [this] { count(); });
}

}  // namespace pellumar::app
