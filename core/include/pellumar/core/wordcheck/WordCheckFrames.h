#pragma once

#include <QtGlobal>
#include <vector>

namespace pellumar {

// CTC log-probabilities of one stretch of audio, frame-major: frame t holds the classes
// t × width ..< (t + 1) × width, and the last class of every frame is the blank.
struct WordCheckFrames {
  std::vector<float> logProbabilities;
  qint64 width = 0;
  double frameSeconds = 0;
  double startSeconds = 0;  // time of frame 0 in the recording

  // Whole frames only; a partial frame at the end is not counted.
  qint64 count() const { return width > 0 ? static_cast<qint64>(logProbabilities.size()) / width : 0; }
};

}  // namespace pellumar
