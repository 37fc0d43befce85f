#include "shell/TodayUsageCount.h"

#include <algorithm>

#include "pellumar/core/base/Log.h"
#include "pellumar/storage/insights/InsightCalendar.h"

PELLUMAR_LOG_CATEGORY(todayUsageLog, "TodayUsage")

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
      [now](DictationHistoryAccess::OpenedStore vault) -> Expected<QString, QString> {
        if (!vault) return unexpected(describe(vault.error()));
        // Days are those of the zone the clock reads in.
        auto snapshot = (*vault)->insights(std::nullopt, now, storage::InsightCalendar(now.timeZone()));
        if (!snapshot) return unexpected(describe(snapshot.error()));
        return snapshot->today.pillSummary();
      },
      [this, alive, day = now.date()](Expected<QString, QString> summary) {
        if (alive.expired()) return;
        if (!summary) {
          qCWarning(todayUsageLog, "Today's usage could not be read: %s", qUtf8Printable(summary.error()));
          if (countedDay_ == day) countedDay_.reset();
          services_.show(std::nullopt);
          return;
        }
        services_.show(*summary);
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
