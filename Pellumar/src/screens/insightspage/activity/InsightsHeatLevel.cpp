/*
 * Grades one count against the largest of its grid, with zero kept apart from the four steps of
 * shade.
 */
#include "screens/insightspage/activity/InsightsHeatLevel.h"

namespace pellumar::app {

int insightsHeatLevel(qint64 value, qint64 largest) {
  if (value <= 0 || largest <= 0) return 0;
  const double share = static_cast<double>(value) / static_cast<double>(largest);
  // A share exactly on a limit takes the darker step: 25 of 100 gives 2, 75 of 100 gives 4.
  if (share < 0.25) return 1;
  if (share < 0.5) return 2;
  if (share < 0.75) return 3;
  return 4;
}

}  // namespace pellumar::app
