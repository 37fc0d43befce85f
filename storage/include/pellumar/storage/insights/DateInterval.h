#pragma once

#include <QDateTime>

namespace pellumar::storage {

// A span of time from `start` up to, not including, `end`.
struct DateInterval {
  QDateTime start;
  QDateTime end;
  // In seconds.
  double duration() const { return static_cast<double>(start.msecsTo(end)) / 1000.0; }
  friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

}  // namespace pellumar::storage
