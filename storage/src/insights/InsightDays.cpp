#include "insights/InsightDays.h"

namespace pellumar::storage::InsightDays {

namespace {
constexpr qint64 dayLength = 86'400'000;
constexpr qint64 hourLength = 3'600'000;
}  // namespace

std::optional<qint64> step(const InsightCalendar& calendar, qint64 day, int days) {
  const auto moved = calendar.addingDays(day, days);
  if (!moved) return std::nullopt;
  if (calendar.startOfDay(day) != day) return moved;
  return calendar.startOfDay(*moved);
}

std::optional<DayLookup::Day> DayLookup::dayOf(qint64 instant) {
  if (last_ && instant >= last_->start && instant < lastEnd_) return last_;
  const auto start = calendar_.startOfDay(instant);
  if (!start) return std::nullopt;
  const auto next = step(calendar_, *start, 1);
  Day day{*start, next && *next - *start == dayLength && calendar_.keepsOffset(*start, *next)};
  if (next && *start <= instant && instant < *next) {
    last_ = day;
    lastEnd_ = *next;
  }
  return day;
}

std::optional<int> DayLookup::hourOf(qint64 instant, const Day& day) const {
  if (day.even && instant >= day.start) return static_cast<int>((instant - day.start) / hourLength);
  return calendar_.hour(instant);
}

}  // namespace pellumar::storage::InsightDays
