/*
 * Steps between day starts and finds the day and hour of an instant, asking the calendar only
 * where remembered days and arithmetic cannot answer.
 */
#include "insights/InsightDays.h"

#include <iterator>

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
  if (last_ && instant >= last_->day.start && instant < last_->end) return last_->day;
  // Known days do not overlap, so only the last one that starts at or before the instant can hold
  // it.
  if (auto after = known_.upper_bound(instant); after != known_.begin()) {
    const Known& candidate = std::prev(after)->second;
    if (instant < candidate.end) {
      // Map nodes stay put when others are inserted, so this pointer remains valid as the map
      // grows.
      last_ = &candidate;
      return candidate.day;
    }
  }
  const auto start = calendar_.startOfDay(instant);
  if (!start) return std::nullopt;
  const auto next = step(calendar_, *start, 1);
  // An even day needs one unchanged offset besides its 24 hours, since hourOf simply divides:
  // 5,400,000 ms after the start is hour 1.
  Day day{*start, next && *next - *start == dayLength && calendar_.keepsOffset(*start, *next)};
  // Only a day that holds the instant is kept: a calendar that answered otherwise is asked again.
  if (next && *start <= instant && instant < *next) last_ = &known_.insert_or_assign(*start, Known{day, *next}).first->second;
  return day;
}

std::optional<int> DayLookup::hourOf(qint64 instant, const Day& day) const {
  if (day.even && instant >= day.start) return static_cast<int>((instant - day.start) / hourLength);
  return calendar_.hour(instant);
}

}  // namespace pellumar::storage::InsightDays
