#pragma once

#include <vector>

namespace pellumar::app {

// The highest input level (0 to 1) a recording reaches on the level meter's scale, measured over
// the 100 ms buffers the recorder reports: what the session peak would have been had it been
// recorded now. Empty audio is silent (0).
double recordingPeakLevel(const std::vector<float>& samples);

}  // namespace pellumar::app
