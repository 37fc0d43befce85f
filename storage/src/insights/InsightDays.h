#pragma once

#include <map>
#include <optional>

#include "pellumar/storage/insights/InsightCalendar.h"

namespace pellumar::storage::InsightDays {

// The day start `days` calendar days from the day start `day`. A day that begins later than
// midnight (a clock change skipped it) still steps to the start of its neighbour, not to the same
// wall time there; an instant that is not a day start moves by the calendar alone.
std::optional<qint64> step(const InsightCalendar& calendar, qint64 day, int days);

// The day of an instant. Every day found is remembered, the last one first (events are mostly
// read in the order they were recorded), so the calendar works out each day once however the
// events are ordered. The hour of an instant in a day of 24 even hours is plain arithmetic.
class DayLookup {
 public:
  explicit DayLookup(const InsightCalendar& calendar) : calendar_(calendar) {}
  struct Day {
    qint64 start = 0;
    bool even = false;
  };
  std::optional<Day> dayOf(qint64 instant);
  std::optional<int> hourOf(qint64 instant, const Day& day) const;

 private:
  struct Known {
    Day day;
    qint64 end = 0;
  };
  const InsightCalendar& calendar_;
  // By day start.
  std::map<qint64, Known> known_;
  const Known* last_ = nullptr;
};

}  // namespace pellumar::storage::InsightDays
