/*
 * Shortens a count for display, choosing unit and digits before rounding.
 */
#include "screens/sharecard/ShareCardNumbers.h"

namespace pellumar::app::ShareHighlightCard {

QString compact(qint64 value, const QLocale& locale) {
  // Negative values of any size also take this branch, ungrouped into thousands or millions.
  if (value < 10'000) return locale.toString(value);
  if (value < 1'000'000) {
    return locale.toString(static_cast<double>(value) / 1e3, 'f', value < 100'000 ? 1 : 0) + QLatin1Char('k');
  }
  return locale.toString(static_cast<double>(value) / 1e6, 'f', value < 10'000'000 ? 1 : 0) + QLatin1Char('M');
}

}  // namespace pellumar::app::ShareHighlightCard
