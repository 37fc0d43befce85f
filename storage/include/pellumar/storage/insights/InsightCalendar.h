#pragma once

#include <QTimeZone>
#include <QtGlobal>
#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace pellumar::storage {

// The Gregorian calendar of one time zone, over which every usage figure counts its days and
// hours. Instants are milliseconds since 1970-01-01 00:00 UTC. Days move by whole calendar days
// (never by 86,400 seconds), so a day across a clock change is 23 or 25 hours long; an operation
// the calendar cannot carry out gives nothing.
//
// One object is used by one thread at a time; a copy is independent of the original, so a
// calculation copies the calendar it is given and may run beside others.
class InsightCalendar {
 public:
  explicit InsightCalendar(const QTimeZone& zone);
  // The system's time zone now.
  static InsightCalendar current();

  InsightCalendar(const InsightCalendar& other);
  InsightCalendar& operator=(const InsightCalendar& other);
  InsightCalendar(InsightCalendar&&) noexcept;
  InsightCalendar& operator=(InsightCalendar&&) noexcept;
  ~InsightCalendar();

  const QTimeZone& timeZone() const { return zone_; }

  // The first instant of the day that holds `instant` (later than midnight when a clock change
  // skips midnight).
  std::optional<qint64> startOfDay(qint64 instant) const;
  // The same wall-clock time `days` calendar days later (or earlier), without wrapping.
  std::optional<qint64> addingDays(qint64 instant, int days) const;
  // The whole calendar days from `from` to `to`, negative when `to` is earlier.
  std::optional<qint64> daysBetween(qint64 from, qint64 to) const;
  // Hour of the day, 0-23.
  std::optional<int> hour(qint64 instant) const;
  // Day of the week, 1 (Sunday) to 7 (Saturday).
  std::optional<int> weekday(qint64 instant) const;
  struct Span {
    qint64 start = 0;
    qint64 end = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };
  // The month that holds `instant`: from the start of its first day to the start of the next month.
  std::optional<Span> month(qint64 instant) const;
  // Whether the zone keeps one offset from `start` (included) up to `end` (included), so that
  // wall-clock time runs evenly with the instants in between.
  bool keepsOffset(qint64 start, qint64 end) const;

 private:
  // The zone's offset from UTC at `instant`, in milliseconds.
  std::optional<qint64> offset(qint64 instant) const;
  // The stretch between two clock changes that holds `instant`, and its offset. Day after day
  // falls in the same stretch, so it is looked up in the zone's rules only twice a year.
  struct Stretch {
    qint64 from = 0;   // the change that began it (included)
    qint64 until = 0;  // the next change (excluded)
    qint64 offset = 0;
  };
  const Stretch* stretchAt(qint64 instant) const;

  QTimeZone zone_;
  std::unique_ptr<icu::Calendar> calendar_;
  mutable std::optional<Stretch> stretch_;
};

}  // namespace pellumar::storage
