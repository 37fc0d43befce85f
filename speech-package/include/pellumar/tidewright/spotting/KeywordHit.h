#pragma once

#include <QString>

namespace pellumar::TidewrightAudio {

// Where a keyword was heard best. `score` is the path's log-probability per character of the
// marked keyword: 0 is perfect, more negative is worse.
struct KeywordHit {
  QString keyword;  // exactly as it was asked for
  float score = 0;
  double start = 0;  // seconds: the path's first frame
  double end = 0;    // seconds: after the path's last frame
  friend bool operator==(const KeywordHit&, const KeywordHit&) = default;
};

}  // namespace pellumar::TidewrightAudio
