#pragma once

#include <QtGlobal>

namespace pellumar::storage {

// How many dictations counted for the insights in a period, and their words together.
struct UsageTotals {
  qint64 dictations = 0;
  qint64 words = 0;
  friend bool operator==(const UsageTotals&, const UsageTotals&) = default;
};

}  // namespace pellumar::storage
