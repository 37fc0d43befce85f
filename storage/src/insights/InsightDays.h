#pragma once

#include <optional>

#include "pellumar/storage/insights/InsightCalendar.h"

namespace pellumar::storage::InsightDays {

// The day start `days` calendar days from the day start `day`. A day that begins later than
// midnight (a clock change skipped it) still steps to the start of its neighbour, not to the same
// wall time there; an instant that is not a day start moves by the calendar alone.
std::optional<qint64> step(const InsightCalendar& calendar, qint64 day, int days);

// The day of an instant, remembered while the next instants fall into the same day (events are
// mostly read in the order they were recorded). The hour of an instant in a day of 24 even hours
// is plain arithmetic.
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
  const InsightCalendar& calendar_;
  std::optional<Day> last_;
  qint64 lastEnd_ = 0;
};

}  // namespace pellumar::storage::InsightDays
