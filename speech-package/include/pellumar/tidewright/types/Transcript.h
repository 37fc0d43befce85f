#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/tidewright/spotting/CtcLogProbabilities.h"

namespace pellumar::TidewrightAudio {

// One decoded token: its piece with every word-start mark "▁" turned into a space, and its time
// in seconds from the start of the audio.
struct TimedToken {
  QString text;
  double time = 0;
  friend bool operator==(const TimedToken&, const TimedToken&) = default;
};

struct TimedWord {
  QString text;
  double start = 0;  // seconds
  double end = 0;    // seconds
  float confidence = 0;
  friend bool operator==(const TimedWord&, const TimedWord&) = default;
};

// One reading of a beam search, with its raw and normalised scores.
struct TranscriptAlternative {
  QString text;
  float score = 0;
  float normalizedScore = 0;
  friend bool operator==(const TranscriptAlternative&, const TranscriptAlternative&) = default;
};

// What a runtime hands the recogniser; the recogniser adds the times.
struct RuntimeResult {
  QString text;
  std::optional<QString> ctcText;
  std::vector<TimedToken> tokens;
  std::optional<CtcLogProbabilities> ctcLogProbabilities;
  std::vector<TimedWord> words;
};

// What the recogniser returns. Only `words` may be replaced by the owner of a copy.
struct Transcript {
  QString text;
  std::optional<QString> ctcTranscript;  // present only where the runtime has a CTC head
  std::vector<TimedToken> tokens;
  std::vector<TimedWord> words;
  double duration = 0;        // seconds of audio
  double processingTime = 0;  // wall-clock seconds in the runtime
  std::optional<CtcLogProbabilities> ctcLogProbabilities;

  QString ctcText() const { return ctcTranscript.value_or(QString()); }
  // Seconds of audio per second of work; 0 when no (or a senseless) time was spent.
  double realTimeFactor() const { return processingTime > 0 ? duration / processingTime : 0; }
};

}  // namespace pellumar::TidewrightAudio
