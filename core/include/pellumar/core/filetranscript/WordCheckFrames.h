#pragma once

#include <vector>

namespace pellumar {

// The per-frame log-probabilities of a CTC acoustic model over one stretch of a recording: frame
// after frame, `width` classes per frame, the last class being the CTC blank.
struct WordCheckFrames {
  std::vector<float> logProbabilities;  // frame t, class c at t * width + c
  long long width;
  double frameSeconds;  // duration of one frame
  double startSeconds;  // time of the start of frame 0
};

}  // namespace pellumar
