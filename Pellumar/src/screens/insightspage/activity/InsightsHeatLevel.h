#pragma once

#include <QtGlobal>

namespace pellumar::app {

// How dark a cell of the month grid or the heat map is drawn: 0 for no words, else 1 to 4 by the
// value's share of the largest value of its grid (below a quarter, a half, three quarters, else
// the top step). The largest value, when above 0, is always 4. Pure.
int insightsHeatLevel(qint64 value, qint64 largest);

}  // namespace pellumar::app
