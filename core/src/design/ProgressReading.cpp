#include "pellumar/core/design/ProgressReading.h"

#include <cmath>

namespace pellumar::ProgressReading {

double clamped(double value) {
  if (value > 1) return 1;
  if (value >= 0 && value <= 1) return value;
  return 0;
}

long long shownPercent(double value) { return std::llround(clamped(value) * 100); }

QString shownText(double value) { return QStringLiteral("%1%").arg(shownPercent(value)); }

long long spokenPercent(double value) {
  // 0.29 × 100 is 28.999…; a fraction of a billionth is the product's rounding, not progress.
  return static_cast<long long>(std::floor(clamped(value) * 100 + 1e-9));
}

QString spokenText(double value) { return QStringLiteral("%1 percent").arg(spokenPercent(value)); }

}  // namespace pellumar::ProgressReading
