#pragma once

#include <QTimeZone>

namespace pellumar::storage::testing {

// A zone whose clocks change, for the days of 23 and 25 hours.
inline const QTimeZone newYork("America/New_York");

}  // namespace pellumar::storage::testing
